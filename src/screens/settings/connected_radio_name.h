#pragma once

#include "manager/connection_manager.h"

#include <QString>

// The connected radio's name for a screen's subtitle: from the current self
// information, empty while none is known.
inline QString connectedRadioName() {
    const auto self = ConnectionManager::currentSelfInfo();
    return self ? self->name : QString();
}
