/*
 * Maps a contact's type and name to its avatar's colours, initials and icon. It holds no state:
 * each result depends on the arguments alone.
 */
#include "widgets/contact_presentation.h"

#include "database/rows/contact_util.h"

#include <algorithm>

namespace {
constexpr uint32_t grey600 = 0xFF757575;
}

ContactPresentation::ContactPresentation(QObject *parent) : QObject(parent) {}

QColor ContactPresentation::avatarColour(int type, const QString &name) const {
    return QColor::fromRgba(name.isEmpty() ? grey600 : ContactUtil::getColourForContactName(type, name));
}

QString ContactPresentation::initials(int type, const QString &name, bool showInitials) const {
    return ContactUtil::getContactIconOrInitials(type, name, std::nullopt, showInitials).initials.value_or(QString());
}

QString ContactPresentation::icon(int type) const { return ContactUtil::getIconForContactType(type); }

QColor ContactPresentation::shade(const QColor &colour, double delta) const {
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    colour.getHslF(&hue, &saturation, &lightness, &alpha);
    // Lightness 0.9 with delta 0.2 gives 1.0; unclamped, 1.1 would make fromHslF() return an
    // invalid colour. A grey's hue of -1 passes through unchanged.
    return QColor::fromHslF(hue, saturation, std::clamp(lightness + float(delta), 0.0f, 1.0f), alpha);
}
