#include "app/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <SimpleIni.h>

#include <algorithm>
#include <list>
#include <string>

class CSimpleIniBridge : public CSimpleIniA {
public:
    CSimpleIniBridge() : CSimpleIniA(/*unicode*/ true, /*multiKey*/ false, /*multiLine*/ false) {
        SetSpaces(false);
    }
};

namespace {
std::string Utf8(const QString& s) { return s.toStdString(); }
} // namespace

IniFile::IniFile(const QString& path) : path_(path), ini_(std::make_unique<CSimpleIniBridge>()) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return; // a missing file reads as empty: every key takes its default
    // Decoding and re-encoding turns invalid byte sequences into U+FFFD, so one bad byte does
    // not make the whole file unreadable.
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const std::string text = QString::fromUtf8(bytes).toStdString();
    ini_->LoadData(text);
}

IniFile::~IniFile() = default;

bool IniFile::HasKey(const QString& section, const QString& key) const {
    return ini_->GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr) != nullptr;
}

QString IniFile::Read(const QString& section, const QString& key,
                      const QString& defaultValue) const {
    const char* value = ini_->GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

QStringList IniFile::Keys(const QString& section) const {
    CSimpleIniA::TNamesDepend keys;
    ini_->GetAllKeys(Utf8(section).c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& k : keys)
        result.append(QString::fromUtf8(k.pItem));
    return result;
}

QStringList IniFile::Sections() const {
    CSimpleIniA::TNamesDepend sections;
    ini_->GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& s : sections)
        result.append(QString::fromUtf8(s.pItem));
    return result;
}

void IniFile::Write(const QString& section, const QString& key, const QString& value) {
    ini_->SetValue(Utf8(section).c_str(), Utf8(key).c_str(), Utf8(value).c_str());
}

void IniFile::EraseSection(const QString& section) { ini_->Delete(Utf8(section).c_str(), nullptr); }

bool IniFile::Update() {
    std::string out;
    if (ini_->Save(out, /*addSignature*/ true) < 0)
        return false;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(out.data(), static_cast<qint64>(out.size()));
    return file.commit();
}
