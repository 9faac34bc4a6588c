#pragma once

#include "database/rows/decrypted_group_text_payload.h"
#include "telemetry/cayenne_lpp_telemetry.h"
#include "trellune/packet.h"
#include "trellune/trellune_path.h"

#include <nlohmann/json.hpp>

// JSON forms of the over-the-air and sensor-data records, as the probe prints them.
nlohmann::json telemetryJson(const CayenneLppTelemetry &telemetry);
nlohmann::json packetJson(const Packet &packet);
// The advert's fields, plus its type and parsed application data when those parse.
nlohmann::json advertJson(const Advert &advert);
nlohmann::json pathJson(const TrellunePath &path);
// The opened group text; its channel shows the secret that opened it.
nlohmann::json groupTextJson(const DecryptedGroupTextPayload &groupText);
