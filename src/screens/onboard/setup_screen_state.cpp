/*
 * Moves through the setup pages by index and reports page, title and shown-page mask through one
 * shared signal. The view's calls end either in goToPage or in onSkip, which stores the key before
 * it closes the screen.
 */
#include "screens/onboard/setup_screen_state.h"

#include "preferences.h"
#include "r.h"
#include "utils/hex_util.h"

const ScreenRegistration &SetupScreenState::registration = ScreenRegistry::add<SetupScreenState>();

SetupScreenState::SetupScreenState(Args args, QObject *parent)
    : ScreenState(parent), _publicKey(std::move(args.publicKey)) {
    // The title depends on the strings as well as the page, so the index signal also goes out when
    // only the strings change.
    connect(R::instance(), &R::stringsChanged, this, &SetupScreenState::currentIndexChanged);
}

SetupScreenState::~SetupScreenState() = default;

QString SetupScreenState::getTitle() const {
    switch (_currentIndex) {
    case 0: return R::strings().device_setup();
    case 1: return R::strings().set_name();
    case 2: return R::strings().configure_radio();
    case 3: return R::strings().setup_complete();
    default: return R::strings().settings();
    }
}

void SetupScreenState::goToPage(int index) {
    // Refusing an index past the end makes onNext harmless on the last page: 3 + 1 = 4 is dropped.
    if (index < 0 || index >= pageCount || index == _currentIndex) return;
    _currentIndex = index;
    // Going from page 0 straight to page 2 gives 1 | 4 = 5: page 1 stays unmarked.
    _shownPages |= 1 << index;
    Q_EMIT currentIndexChanged();
}

QCoro::Task<void> SetupScreenState::setOnboardingComplete() {
    if (_publicKey.isEmpty()) co_return;
    co_await Preferences::onboardedPublicKeys().add(HexUtil::bytesToHex(_publicKey));
}

void SetupScreenState::onSkip() {
    tasks().start([this]() -> OwnedTask<void> {
        co_await setOnboardingComplete();
        close();
    });
}
