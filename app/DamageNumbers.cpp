/*
 * Keeps the list of figures current by ageing, expiring and replacing them in one call per frame.
 */
#include "app/DamageNumbers.h"

#include <algorithm>

void DamageNumbers::follow(const std::vector<MatchEvent>& events, double dt)
{
    for (Figure& figure : shown)
        figure.age += dt;
    // The negated test also drops a figure whose age is NaN.
    const auto over = [](const Figure& figure) { return !(figure.age < ShowSeconds); };
    shown.erase(std::remove_if(shown.begin(), shown.end(), over), shown.end());

    for (const MatchEvent& event : events) {
        if (event.kind != MatchEvent::Kind::Damage)
            continue;
        const auto sameTank = [&event](const Figure& figure) { return figure.tank == event.tank; };
        // Amounts are not summed: hits of 10 and 5 on one tank in one call leave only the 5.
        shown.erase(std::remove_if(shown.begin(), shown.end(), sameTank), shown.end());
        shown.push_back(Figure{event.tank, event.amount, 0.0});
    }
}
