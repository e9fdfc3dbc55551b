#pragma once
// Our own texts are Chinese, so Qt's standard dialogs and buttons must be too
// (确定, 取消, 打开, ...). Qt ships their translations as qtbase_zh_CN.qm in its
// translations directory (Debian package qt6-translations-l10n).

class QCoreApplication;

// Installs Qt's Chinese translation into the application and makes Chinese the
// default locale, so dates and sizes in the file dialog read the same way. False
// when the translation file is not installed: the dialogs then stay in English.
bool use_chinese_standard_dialogs(QCoreApplication& application);
