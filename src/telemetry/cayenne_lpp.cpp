/*
 * Decodes a Cayenne LPP payload into typed readings. parse reads a channel byte and a type byte,
 * looks the type up in kTypes, and readValue then consumes and scales the bytes that entry calls
 * for. The helpers share one BufferReader as their cursor, so the order of the reads is the order
 * of the data. An unknown type has no known length, so the start of the next reading cannot be
 * found and parsing ends.
 */
#include "telemetry/cayenne_lpp.h"

#include "io/buffer_reader.h"
#include "utils/app_logger.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"

#include <array>

namespace {
// Decides which alternative of TelemetryValue a reading is stored as: int64_t, double or
// LatLonAlt.
enum class Kind { Integer, Real, Gps };

struct LppType {
    int type;
    const char *name;
    // Bytes of the value alone, without the channel and type bytes.
    int size;
    bool isSigned;
    // Applied to Kind::Real only; the other kinds ignore it.
    int divisor;
    Kind kind;
};

// Luminosity is unsigned: lux readings run up to 65535.
constexpr std::array<LppType, 23> kTypes{{
    {0, "LPP_DIGITAL_INPUT", 1, false, 1, Kind::Integer},    {1, "LPP_DIGITAL_OUTPUT", 1, false, 1, Kind::Integer},
    {2, "LPP_ANALOG_INPUT", 2, true, 100, Kind::Real},       {3, "LPP_ANALOG_OUTPUT", 2, true, 100, Kind::Real},
    {100, "LPP_GENERIC_SENSOR", 4, false, 1, Kind::Integer}, {101, "LPP_LUMINOSITY", 2, false, 1, Kind::Integer},
    {102, "LPP_PRESENCE", 1, false, 1, Kind::Integer},       {103, "LPP_TEMPERATURE", 2, true, 10, Kind::Real},
    {104, "LPP_RELATIVE_HUMIDITY", 1, false, 2, Kind::Real}, {115, "LPP_BAROMETRIC_PRESSURE", 2, false, 10, Kind::Real},
    {116, "LPP_VOLTAGE", 2, true, 100, Kind::Real},          {117, "LPP_CURRENT", 2, true, 1000, Kind::Real},
    {118, "LPP_FREQUENCY", 4, false, 1, Kind::Integer},      {120, "LPP_PERCENTAGE", 1, false, 1, Kind::Integer},
    {121, "LPP_ALTITUDE", 2, true, 1, Kind::Integer},        {125, "LPP_CONCENTRATION", 2, false, 1, Kind::Integer},
    {128, "LPP_POWER", 2, false, 1, Kind::Integer},          {130, "LPP_DISTANCE", 4, false, 1000, Kind::Real},
    {131, "LPP_ENERGY", 4, false, 1000, Kind::Real},         {132, "LPP_DIRECTION", 2, false, 1, Kind::Integer},
    {133, "LPP_UNIXTIME", 4, false, 1, Kind::Integer},       {136, "LPP_GPS", 9, true, 1, Kind::Gps},
    {142, "LPP_SWITCH", 1, false, 1, Kind::Integer},
}};

const LppType *findType(int type) {
    for (const auto &entry : kTypes) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

// A big-endian integer of `size` bytes, two's complement when `isSigned`.
int64_t readBigEndian(BufferReader &reader, int size, bool isSigned) {
    const QByteArray bytes = reader.readBytes(size);
    uint64_t raw = 0;
    // The cast keeps a byte such as 0x9C from being sign-extended where char is signed.
    for (char b : bytes)
        raw = (raw << 8) | static_cast<uint8_t>(b);
    // A set top bit means negative: the bytes FF 9C give 65436, less 65536 is -100, which as a
    // temperature is -10.0. A signed size must stay below 8, where the shift by 64 bits would be
    // undefined.
    if (isSigned && size > 0 && (raw >> (size * 8 - 1)) & 1)
        return static_cast<int64_t>(raw) - (int64_t(1) << (size * 8));
    return static_cast<int64_t>(raw);
}

// Used for the debug log only; the stored value keeps its type.
QString valueText(const TelemetryValue &value) {
    if (const auto *integer = std::get_if<int64_t>(&value)) return QString::number(*integer);
    if (const auto *real = std::get_if<double>(&value)) return DecimalUtil::shortestText(*real);
    const auto &gps = std::get<LatLonAlt>(value);
    return DecimalUtil::shortestText(gps.latitude) + QLatin1Char(',') + DecimalUtil::shortestText(gps.longitude) +
           QLatin1Char(',') + DecimalUtil::shortestText(gps.altitude);
}

TelemetryValue readValue(BufferReader &reader, const LppType &type) {
    switch (type.kind) {
    case Kind::Integer: return readBigEndian(reader, type.size, type.isSigned);
    // Converted to double before dividing, so the fraction survives: raw 215 with divisor 10 gives
    // 21.5.
    case Kind::Real: return double(readBigEndian(reader, type.size, type.isSigned)) / type.divisor;
    case Kind::Gps: {
        // Three signed fields of 3 bytes make up the 9 of the table entry. Each is read in its own
        // statement to fix the order. Raw 500000 gives 50 degrees, and a raw altitude of 12345
        // gives 123.45.
        const double latitude = double(readBigEndian(reader, 3, true)) / 10000;
        const double longitude = double(readBigEndian(reader, 3, true)) / 10000;
        const double altitude = double(readBigEndian(reader, 3, true)) / 100;
        return LatLonAlt{latitude, longitude, altitude};
    }
    }
    return int64_t(0);
}
} // namespace

CayenneLppTelemetry CayenneLpp::parse(const QByteArray &data) {
    AppLogger::logDebug(QStringLiteral("[CayenneLpp] parsing data: ") + HexUtil::bytesToHex(data));
    BufferReader reader(data);
    CayenneLppTelemetry telemetry;
    // A reading needs its two header bytes, so a single byte left at the end is ignored.
    while (reader.remainingBytesCount() >= 2) {
        const int channel = reader.readUInt8();
        const int typeCode = reader.readUInt8();
        // Type 0 alone is a digital input, so it ends the data only together with channel 0.
        if (channel == 0 && typeCode == 0) {
            AppLogger::logDebug(QStringLiteral("[CayenneLpp]: channel=0 and type=0 found, not parsing any further..."));
            break;
        }
        const LppType *type = findType(typeCode);
        if (!type) {
            AppLogger::logDebug(QStringLiteral("[CayenneLpp] unsupported type: ") + QString::number(typeCode));
            break;
        }
        // When the value is cut short the reader throws, and the readings gathered so far are lost
        // with it.
        TelemetryValue value = readValue(reader, *type);
        AppLogger::logDebug(QStringLiteral("[CayenneLpp] parsed ") + QLatin1String(type->name) + QLatin1Char('=') +
                            valueText(value));
        telemetry.values.push_back(Telemetry{channel, typeCode, std::move(value)});
    }
    return telemetry;
}
