/*
 * Formats the pressed point once, at construction, and closes the sheet with the chosen card or
 * with none.
 */
#include "screens/tools/trace_path_position_sheet_state.h"

const ScreenRegistration &TracePathPositionSheetState::registration =
    ScreenRegistry::add<TracePathPositionSheetState>("TracePathPositionSheet");

QString TracePathPositionSheetState::textOf(double latitude, double longitude) {
    return QString::number(latitude, 'f', 6) + QLatin1Char(',') + QString::number(longitude, 'f', 6);
}

TracePathPositionSheetState::TracePathPositionSheetState(Args args, QObject *parent)
    : ScreenState(parent), _positionText(textOf(args.latitude, args.longitude)) {}

void TracePathPositionSheetState::choose(int card) {
    switch (card) {
    case Copy:
    case SetAsMyPosition: return close(Card(card));
    // A number that is no card still closes the sheet, but hands no card back.
    default: close();
    }
}
