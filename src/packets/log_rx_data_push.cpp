/*
 * Decodes the SNR, sent in quarters of a dB (-10 gives -2.5), and the packet.
 */
#include "packets/log_rx_data_push.h"

#include "io/buffer_reader.h"

LogRxDataPush LogRxDataPush::decode(BufferReader &reader) {
    LogRxDataPush log;
    log.snr = reader.readInt8() / 4.0;
    reader.readInt8(); // RSSI
    log.raw = reader.readRemainingBytes();
    return log;
}
