#include "app/shell/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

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
std::string Utf8(const QString& s) {
    return s.toStdString();
}

// A header line without its closing bracket names no section; the keys below it stay in the
// section above. Left as it is, the parser would run the name on into the next line. The line is
// kept as a comment so that writing the file back does not lose it.
QString WithoutBrokenHeaders(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const QString content = line.trimmed();
        if (content.startsWith(QLatin1Char('[')) && !content.contains(QLatin1Char(']')))
            line.prepend(QLatin1Char(';'));
    }
    return lines.join(QLatin1Char('\n'));
}
} // namespace

IniFile::IniFile(const QString& path) : path_(path), ini_(std::make_unique<CSimpleIniBridge>()) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return; // a missing file reads as empty: every key takes its default
    const QByteArray bytes = file.readAll();
    // UTF-8 with or without its byte-order mark; a file that Notepad saved as "Unicode" carries
    // a UTF-16 mark and is read as such, so that the next update does not write it back empty.
    // Decoding turns invalid byte sequences into U+FFFD, so one bad byte does not make the whole
    // file unreadable; a stray NUL would end the parse there, so it is dropped.
    QStringDecoder decode(
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    QString text = decode(bytes);
    text.remove(QChar(0));
    ini_->LoadData(WithoutBrokenHeaders(text).toStdString());
}

IniFile::~IniFile() = default;

bool IniFile::HasKey(const QString& section, const QString& key) const {
    if (section.isEmpty())
        return false;
    return ini_->GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr) != nullptr;
}

QString IniFile::Read(const QString& section, const QString& key,
                      const QString& defaultValue) const {
    if (section.isEmpty())
        return defaultValue;
    const char* value = ini_->GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

QStringList IniFile::Keys(const QString& section) const {
    if (section.isEmpty())
        return {};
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
    for (const auto& s : sections) {
        if (*s.pItem != '\0')
            result.append(QString::fromUtf8(s.pItem));
    }
    return result;
}

void IniFile::Write(const QString& section, const QString& key, const QString& value) {
    if (section.isEmpty())
        return;
    ini_->SetValue(Utf8(section).c_str(), Utf8(key).c_str(), Utf8(value).c_str());
}

void IniFile::EraseSection(const QString& section) {
    if (!section.isEmpty())
        ini_->Delete(Utf8(section).c_str(), nullptr);
}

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
