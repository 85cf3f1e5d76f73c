#pragma once

class IniFile;
class QWidget;

// Window texts from the language file. The section is the window's object name (its form name);
// "Caption" is the title; any other key names a component whose caption it sets. Captioned kinds:
// labels, buttons (not radio buttons, not the flat buttons BtnReLoad and BtnTkt), check boxes,
// group boxes and tab pages. The ribbon's caption is written but never read back; the training
// banner lbTraining is neither read nor written. Only the window's own components count, not
// those of a window it owns (the log window, an open dialog).
void ApplyFormCaptions(QWidget* window, const IniFile& languageFile);
// Erases the window's section and writes its current title and captions (the template for
// translators); the caller updates the file.
void WriteFormCaptions(QWidget* window, IniFile& languageFile);
