#include "core/IniFile.h"

#include "core/IniLines.h"
#include "core/WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <SimpleIni.h>

#include <algorithm>
#include <string>

// SimpleIni reads the keys; the lines themselves are kept here, so that writing a key edits only
// its own line and everything else goes back to the file as it was read. SimpleIni is given one
// line for each kept line, with every line that is neither a header nor a key blanked out, so
// that the library and the line list always agree on which line holds which key.

using namespace ini_lines;

namespace {

bool HasUnreadableCharacter(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0)) ||
           s.contains(QChar(0xFEFF));
}

bool IsWritableSection(const QString& section) {
    return !section.isEmpty() && !HasUnreadableCharacter(section) &&
           !section.contains(QLatin1Char(']')) && TrimBlanks(section) == section;
}

bool IsWritableKey(const QString& key) {
    if (key.isEmpty() || HasUnreadableCharacter(key) || key.contains(QLatin1Char('=')) ||
        TrimBlanks(key) != key)
        return false;
    const QChar first = key[0];
    return first != QLatin1Char('[') && first != QLatin1Char(';') && first != QLatin1Char('#');
}

QString DefaultLineEnd() {
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

class Reader : public CSimpleIniA {
  public:
    Reader() : CSimpleIniA(/*unicode*/ true, /*multiKey*/ false, /*multiLine*/ false) {}
};

std::string Utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

struct IniFile::Impl {
    QList<Line> lines;
    QString lineEnd = DefaultLineEnd(); // for new lines: the file's own
    bool clean = true;                  // every byte decoded
    QString readError;                  // the file exists but could not be read
    QString writeError;                 // the last Update could not write it
    mutable Reader reader;
    mutable bool stale = true;

    void Load(const QByteArray& bytes) {
        const Decoded decoded = Decode(bytes);
        clean = decoded.clean;
        lines = SplitLines(decoded.text);
        QString section;
        for (Line& line : lines)
            Classify(line, section);
        for (const Line& line : lines) {
            if (!line.end.isEmpty()) {
                lineEnd = line.end;
                break;
            }
        }
        stale = true;
    }

    const Reader& Keys() const {
        if (stale) {
            std::string text;
            for (const Line& line : lines) {
                if (line.kind == LineKind::Header || line.kind == LineKind::Key)
                    text += Utf8(line.Readable());
                text += '\n';
            }
            reader.Reset();
            reader.LoadData(text);
            stale = false;
        }
        return reader;
    }

    // Inserts after line `at` (-1: at the start); a last line without an end gets one, and the
    // new line takes its place as the line without one.
    void InsertAfter(qsizetype at, Line line) {
        if (at >= 0 && lines[at].end.isEmpty()) {
            lines[at].end = lineEnd;
            line.end.clear();
        } else {
            line.end = lineEnd;
        }
        // A lone CR followed by a line that starts with LF would read back as one CR LF, and a
        // blank line would vanish: such a pair is kept apart with a CR LF.
        const bool afterLoneCr = at >= 0 && lines[at].end == QLatin1String("\r");
        const bool beforeBlankLf = at + 1 < lines.size() && lines[at + 1].text.isEmpty() &&
                                   lines[at + 1].end.startsWith(QLatin1Char('\n'));
        if ((line.text.isEmpty() && afterLoneCr && line.end.startsWith(QLatin1Char('\n'))) ||
            (line.end == QLatin1String("\r") && beforeBlankLf))
            line.end = QStringLiteral("\r\n");
        lines.insert(at + 1, line);
    }

    Line HeaderLine(const QString& section) const {
        Line header;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        header.kind = LineKind::Header;
        header.section = section;
        return header;
    }

    void Set(const QString& section, const QString& key, const QString& value) {
        // A key given twice reads as the later one, so that is the one to change; the earlier
        // stays as it was.
        qsizetype keyLine = -1;
        qsizetype lastHeader = -1;
        qsizetype placeholder = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.kind == LineKind::Key && SameName(line.section, section) &&
                SameName(line.key, key))
                keyLine = i;
            else if (line.kind == LineKind::Header && SameName(line.section, section))
                lastHeader = i;
            else if (line.kind == LineKind::Placeholder && SameName(line.section, section))
                placeholder = i;
        }
        if (keyLine >= 0) {
            // Everything up to the value (the key as spelt in the file, "=", the blanks after
            // it) stays; the value is replaced.
            QString& text = lines[keyLine].text;
            qsizetype p = text.indexOf(QLatin1Char('=')) + 1;
            while (p < text.size() &&
                   (IsBlank(text[p]) || text[p] == QChar(0) || text[p] == QChar(0xFEFF)))
                ++p;
            text = text.left(p) + value;
            stale = true;
            return;
        }
        Line entry;
        entry.text = key + QLatin1Char('=') + value;
        entry.kind = LineKind::Key;
        entry.section = lastHeader >= 0 ? lines[lastHeader].section : section;
        entry.key = key;
        if (lastHeader >= 0) {
            // After the section's last key: notes and blank lines after it usually introduce
            // the next section.
            qsizetype at = lastHeader;
            for (qsizetype i = lastHeader + 1;
                 i < lines.size() && lines[i].kind != LineKind::Header; ++i) {
                if (lines[i].kind == LineKind::Key)
                    at = i;
            }
            InsertAfter(at, entry);
        } else if (placeholder >= 0) {
            // An erased section is written again where it stood.
            lines[placeholder] = HeaderLine(section);
            lines[placeholder].end = lineEnd;
            InsertAfter(placeholder, entry);
        } else {
            qsizetype at = lines.size() - 1;
            if (at >= 0 && !TrimBlanks(lines[at].Readable()).isEmpty()) {
                InsertAfter(at, Line{});
                ++at;
            }
            InsertAfter(at, HeaderLine(section));
            InsertAfter(at + 1, entry);
        }
        stale = true;
    }

    // Every block of the section goes, from its header to its last key; the notes and blank
    // lines after that key stay, since they usually introduce the next section. The first block
    // leaves a mark where a section written again afterwards is put back.
    void Erase(const QString& section) {
        bool marked = false;
        for (const Line& line : lines)
            marked =
                marked || (line.kind == LineKind::Placeholder && SameName(line.section, section));
        QList<Line> kept;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.kind != LineKind::Header || !SameName(line.section, section)) {
                kept.append(line);
                continue;
            }
            qsizetype last = i;
            for (qsizetype j = i + 1; j < lines.size() && lines[j].kind != LineKind::Header &&
                                      lines[j].kind != LineKind::Placeholder;
                 ++j) {
                if (lines[j].kind == LineKind::Key)
                    last = j;
            }
            if (!marked) {
                Line mark;
                mark.kind = LineKind::Placeholder;
                mark.section = section;
                kept.append(mark);
                marked = true;
            }
            i = last;
        }
        lines = kept;
        stale = true;
    }

    QByteArray Bytes() const {
        QString text;
        for (const Line& line : lines) {
            if (line.kind != LineKind::Placeholder)
                text += line.text + line.end;
        }
        return kUtf8Mark + text.toUtf8();
    }
};

IniFile::IniFile() : d_(std::make_unique<Impl>()) {}

IniFile::IniFile(const QString& path) : path_(path), d_(std::make_unique<Impl>()) {
    if (!QFile::exists(path))
        return; // a missing file reads as empty: every key takes its default
    const std::optional<QByteArray> bytes =
        ReadWholeFile(path, QStringLiteral("the settings file"), &d_->readError);
    if (bytes)
        d_->Load(*bytes);
}

namespace {

// What tells a file on disk has changed.
struct FileStamp {
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    QDateTime metadataChanged; // a file replaced whole (QSaveFile) gets a new one
    quint64 generation = 0;    // of the program's own writes
    bool operator==(const FileStamp&) const = default;
};

struct KeptFile {
    FileStamp stamp;
    std::shared_ptr<const IniFile> file;
};

QMutex keptMutex;
QHash<QString, KeptFile> keptFiles;
quint64 writeGeneration = 0;

FileStamp StampOf(const QString& path) {
    const QFileInfo info(path);
    FileStamp stamp;
    stamp.exists = info.exists();
    if (stamp.exists) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
        stamp.metadataChanged = info.metadataChangeTime();
    }
    return stamp;
}

} // namespace

std::shared_ptr<const IniFile> IniFile::Current(const QString& path) {
    FileStamp stamp = StampOf(path);
    {
        const QMutexLocker lock(&keptMutex);
        stamp.generation = writeGeneration;
        const auto kept = keptFiles.constFind(path);
        if (kept != keptFiles.cend() && kept->stamp == stamp)
            return kept->file;
    }
    auto file = std::make_shared<IniFile>(path);
    file->d_->Keys(); // built now: the kept copy is never changed, even by a read
    const QMutexLocker lock(&keptMutex);
    keptFiles.insert(path, KeptFile{stamp, file});
    return file;
}

void IniFile::ForgetKept() {
    const QMutexLocker lock(&keptMutex);
    ++writeGeneration;
    keptFiles.clear();
}

IniFile IniFile::FromBytes(const QByteArray& bytes) {
    IniFile ini;
    ini.d_->Load(bytes);
    return ini;
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::HasKey(const QString& section, const QString& key) const {
    if (section.isEmpty())
        return false;
    return d_->Keys().GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr) != nullptr;
}

QString IniFile::Read(const QString& section, const QString& key,
                      const QString& defaultValue) const {
    if (section.isEmpty())
        return defaultValue;
    const char* value = d_->Keys().GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

QStringList IniFile::Keys(const QString& section) const {
    if (section.isEmpty())
        return {};
    CSimpleIniA::TNamesDepend keys;
    d_->Keys().GetAllKeys(Utf8(section).c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& k : keys)
        result.append(QString::fromUtf8(k.pItem));
    return result;
}

QStringList IniFile::Sections() const {
    CSimpleIniA::TNamesDepend sections;
    d_->Keys().GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& s : sections) {
        if (*s.pItem != '\0')
            result.append(QString::fromUtf8(s.pItem));
    }
    return result;
}

bool IniFile::Write(const QString& section, const QString& key, const QString& value) {
    if (!IsWritableSection(section) || !IsWritableKey(key))
        return false;
    d_->Set(section, key, StoredValue(value));
    return true;
}

void IniFile::EraseSection(const QString& section) {
    if (!section.isEmpty())
        d_->Erase(section);
}

QString IniFile::ReadError() const {
    return d_->readError;
}

std::optional<QByteArray> IniFile::Contents() const {
    if (!d_->readError.isEmpty() || !d_->clean)
        return std::nullopt;
    return d_->Bytes();
}

bool IniFile::Update() {
    d_->writeError.clear();
    const std::optional<QByteArray> bytes = Contents();
    if (!bytes)
        return false;
    QSaveFile file(path_);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(*bytes) == static_cast<qint64>(bytes->size()) && file.commit();
    // Even a failed write may have changed the file.
    ForgetKept();
    if (written)
        return true;
    d_->writeError = file.errorString();
    return false;
}

QString IniFile::SaveError() const {
    if (!d_->readError.isEmpty())
        return d_->readError + QStringLiteral(", so it is not written over.");
    if (!d_->clean)
        return QStringLiteral(
                   "%1 is not UTF-8 text (it may have been saved in an older code page such as "
                   "Big5), so it is not written back: that would destroy the text that cannot be "
                   "read. Save it as UTF-8 (in Notepad: Save As, Encoding UTF-8), then try again.")
            .arg(path_);
    if (!d_->writeError.isEmpty())
        return QStringLiteral("%1 could not be written (%2).").arg(path_, d_->writeError);
    return {};
}
