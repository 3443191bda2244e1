#pragma once

class QCoreApplication;
class QTranslator;

// Loads Qt's own Persian texts (standard dialogs, dialog buttons, the context menu of text fields), so
// what Qt draws speaks the client's language. Without the distribution's translation files Qt keeps its
// English texts; nothing else changes. Returns the installed translator (owned by `app`), or null.
QTranslator* installQtTranslations(QCoreApplication& app);
