// The settings reader and its write-back: any file is read, one key is written, and the file as
// it would be saved must read back exactly as before, the written key aside, with every line the
// program does not own kept (IniRoundTripFault states the whole property). The input is the
// file's bytes; which key is written, and its value, depend on the input's size: a key of the
// file, a new key, a new section, or a name taken from the input's last line (which the reader
// may have to refuse).
#include "FuzzInput.h"
#include "IniRoundTrip.h"

#include "core/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QString section = QStringLiteral("Fuzz");
    QString key = QStringLiteral("Written");
    const IniFile ini = IniFile::FromBytes(bytes);
    const QStringList sections = ini.Sections();
    switch (size % 4) {
    case 0: // a key of the file
        if (!sections.isEmpty()) {
            section = sections[qsizetype(size / 4 % size_t(sections.size()))];
            const QStringList keys = ini.Keys(section);
            if (!keys.isEmpty())
                key = keys[qsizetype(size / 16 % size_t(keys.size()))];
        }
        break;
    case 1: // a new key in a section of the file
        if (!sections.isEmpty())
            section = sections.last();
        break;
    case 2: // a name the input makes up
        key = FuzzLines(FuzzText(data, size)).last();
        break;
    default: // a new section
        break;
    }
    static const QString values[] = {QStringLiteral("written 台灣"), QString(),
                                     QStringLiteral("a=b ; c [d]"), QStringLiteral("two\r\nlines")};
    const QString& value = values[size / 2 % std::size(values)];

    const QString fault = IniRoundTripFault(bytes, section, key, value);
    Require(fault.isEmpty(), "a write changes only the key that was set",
            QLatin1Char('[') + section + QLatin1String("] ") + key + QLatin1String(": ") + fault);
    return 0;
}
