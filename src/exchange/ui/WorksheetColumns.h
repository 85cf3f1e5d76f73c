#pragma once

#include <QString>

// The worksheet's segment table: its selection and segment columns, and the selection mark of a
// row that cannot be selected (a surface segment or the final destination).
inline const QString kIsSel = QStringLiteral("isSel");
inline const QString kSegment = QStringLiteral("Segment");
inline const QString kNotSelectable = QStringLiteral("-");
