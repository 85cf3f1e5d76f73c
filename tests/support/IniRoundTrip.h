#pragma once

#include <QByteArray>
#include <QString>

// The property every write of a settings file keeps, for the tests and the fuzzer: the file given
// as bytes, with the key set, reads back the same in every other section and key, gains the key's
// new value, differs from the original only in the lines of that key (the edited or inserted
// line, and a header and a blank line for a new section) and the byte-order mark, and does not
// change when the same key is set again. A file whose bytes do not all decode must be refused.
// Empty when the property holds, otherwise what broke it.
QString IniRoundTripFault(const QByteArray& bytes, const QString& section, const QString& key,
                          const QString& value);
