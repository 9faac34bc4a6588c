#pragma once

#include <QStringList>
#include <QVariantList>

// The rows of a "Message Actions" sheet for the action keys given, in their
// order: one map per action with "action" (the catalogue key), "icon" and
// "title" (the catalogue text).
QVariantList messageActionRows(const QStringList &actions);
