/*
 * Decodes one picture file and prints an array of its codes, null when it holds none, or an error
 * line when decoding throws CustomException. These three outcomes exit with 0; a wrong argument
 * count gives the usage code.
 */
#include "probe/qr_image_command.h"

#include "exceptions/custom_exception.h"
#include "probe/probe_output.h"
#include "utils/hex_util.h"
#include "utils/qr_image_decoder.h"

int runQrImageCommand(const QStringList &args) {
    if (args.size() != 1) return probeUsage(qrImageCommand);
    QrCapture codes;
    try {
        codes = QrImageDecoder::decodeFile(args.first());
    } catch (const CustomException &e) {
        printError(e.message);
        return 0;
    }
    if (codes.isEmpty()) {
        printOrderedJsonLine({{"result", nullptr}});
        return 0;
    }
    nlohmann::ordered_json result = nlohmann::ordered_json::array();
    for (const QrCode &code : codes) {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        // The key is left out when the code has no text value; rawBytes is printed for each code.
        if (code.rawValue) json["rawValue"] = code.rawValue->toStdString();
        json["rawBytes"] = HexUtil::bytesToHex(code.rawBytes).toStdString();
        result.push_back(json);
    }
    printOrderedJsonLine({{"result", result}});
    return 0;
}
