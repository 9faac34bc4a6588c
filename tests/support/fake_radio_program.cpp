// trellune-fake-radio SCENARIO.json: the tests' fake radio as a program on
// 127.0.0.1, port 0. Prints {"port": N}, then {"received": HEX} and
// {"sent": HEX} for each frame, one JSON object per line, until stopped.
// Each line on its standard input is an instruction for the radio as it runs
// (FakeRadioScenario::instruct), such as {"push": HEX} to send a frame now.

#include "support/fake_radio.h"
#include "support/fake_radio_scenario.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace {
void printLine(const char *key, const QByteArray &value) {
    std::printf("{\"%s\": \"%s\"}\n", key, value.toHex().constData());
    std::fflush(stdout);
}

// Follows the instructions on standard input until it ends.
void followInstructions(FakeRadio &radio) {
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &radio);
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, &radio, [notifier, pending, &radio] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending->append(chunk, count);
        for (qsizetype end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            const QByteArray line = pending->left(end).trimmed();
            pending->remove(0, end + 1);
            if (line.isEmpty()) continue;
            try {
                FakeRadioScenario::instruct(line, radio);
            } catch (const std::invalid_argument &error) {
                std::fprintf(stderr, "bad instruction: %s\n", error.what());
            }
        }
    });
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: trellune-fake-radio SCENARIO.json\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    FakeRadio radio;
    try {
        FakeRadioScenario::apply(file.readAll(), radio);
    } catch (const std::invalid_argument &error) {
        std::fprintf(stderr, "bad scenario: %s\n", error.what());
        return 2;
    }
    if (!radio.start()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    QObject::connect(&radio, &FakeRadio::frameReceived, [](const QByteArray &frame) { printLine("received", frame); });
    QObject::connect(&radio, &FakeRadio::frameSent, [](const QByteArray &frame) { printLine("sent", frame); });
    std::printf("{\"port\": %u}\n", unsigned(radio.port()));
    std::fflush(stdout);
    followInstructions(radio);
    return QCoreApplication::exec();
}
