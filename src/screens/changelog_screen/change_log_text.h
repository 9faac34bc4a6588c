#pragma once

#include <QString>

// The change log as the screen shows it: every line holding a secure web
// address ("https://") left out, the others joined with line feeds.
QString changeLogWithoutSecureLinks(const QString &text);
