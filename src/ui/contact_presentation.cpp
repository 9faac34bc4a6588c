/*
 * Turns a contact's type and name into what a view draws, mostly by asking ContactUtil and
 * reducing its answers to a colour, a text or a glyph.
 */
#include "ui/contact_presentation.h"

#include "utils/contact_util.h"

namespace {
constexpr uint32_t grey600 = 0xFF757575;
}

ContactPresentation::ContactPresentation(QObject *parent) : QObject(parent) {}

QColor ContactPresentation::avatarColour(int type, const QString &name) const {
    return QColor::fromRgba(name.isEmpty() ? grey600 : ContactUtil::getColourForContactName(type, name));
}

QString ContactPresentation::initials(int type, const QString &name, bool showInitials) const {
    // No initials becomes an empty text, since QML gets a plain string and not an optional.
    return ContactUtil::getContactIconOrInitials(type, name, std::nullopt, showInitials).initials.value_or(QString());
}

QString ContactPresentation::iconGlyph(int type) const {
    const QString icon = ContactUtil::getIconForContactType(type);
    if (icon == QLatin1String("person")) return QStringLiteral("\u263A");
    if (icon == QLatin1String("cell_tower")) return QStringLiteral("\u2301");
    if (icon == QLatin1String("groups")) return QStringLiteral("\u2637");
    if (icon == QLatin1String("memory")) return QStringLiteral("\u25A6");
    // An icon name not matched above still draws something: a question mark.
    return QStringLiteral("?");
}
