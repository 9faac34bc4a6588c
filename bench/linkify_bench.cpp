// Linkifying message texts as a conversation does for each bubble it draws: a
// realistic mix of texts of up to 160 bytes (plain chat, mentions, web links,
// positions, channel links and contact cards), each split into its spans with
// the shared compiled expressions. Reports the time per text (target: below
// 50 us).
#include "utils/auto_link_matchers.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

const QStringList &texts() {
    static const QStringList mix = [] {
        const QString key = QStringLiteral("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc");
        QStringList list = {
            QStringLiteral("Morning all, heading up the ridge trail now, should be at the hut by noon. Weather "
                           "looks good but windy on top."),
            QStringLiteral("ok"),
            QStringLiteral("Anyone hearing the repeater on the hill? Signal was patchy last night around 9pm."),
            QStringLiteral("@[Ada King] thanks, got it! See you at the car park in 20 minutes."),
            QStringLiteral("@[Bob] @[Jimbo] are you two still coming? We leave at 7."),
            QStringLiteral("Map of the route: https://www.example.org/maps/route?id=4411&zoom=13 have a look"),
            QStringLiteral("Camp is at -36.848461,174.763336 by the stream, bring water filters"),
            QStringLiteral("Meet at 51.501, -0.142 then we walk from there"),
            QStringLiteral("Join us: trellune://channel/add?name=%23hike&secret=00112233445566778899aabbccddeeff"),
            QStringLiteral("Add my repeater <%1:2:Hill Top>").arg(key),
            QStringLiteral("New #hike-club channel for the weekend group, and #mesh for the rest"),
            QStringLiteral("Mail me at someone.else@example.com if the radio is down again 😀"),
            QStringLiteral("Battery at 3.71v, 12.5 dB SNR, 3 hops. Numbers like 91.123,10.123 are no place."),
        };
        for (const QString &text : list)
            Q_ASSERT(text.toUtf8().size() <= 160);
        return list;
    }();
    return mix;
}

void BM_LinkifyMessageText(benchmark::State &state) {
    const QStringList &mix = texts();
    // The expressions are compiled once per process, before the first text.
    benchmark::DoNotOptimize(AutoLinkMatchers::spans(mix.first(), false, QString()));
    qsizetype next = 0;
    for (auto _ : state) {
        auto spans = AutoLinkMatchers::spans(mix[next], next % 2 == 0, QStringLiteral("Bob"));
        benchmark::DoNotOptimize(spans);
        next = (next + 1) % mix.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinkifyMessageText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
