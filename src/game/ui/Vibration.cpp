/*
 * Passes each vibration request straight on to the platform's Vibrator; HasVibrator asks no device
 * and answers true.
 */
#include "game/ui/Vibration.h"

#include "platform/services/Vibrator.h"

void Vibration::Vibrate() { Vibrator::Vibrate(); }
void Vibration::Vibrate(long milliseconds) { Vibrator::Vibrate(milliseconds); }
void Vibration::Vibrate(const std::vector<long>& pattern, int repeat) { Vibrator::Vibrate(pattern, repeat); }
void Vibration::Cancel() { Vibrator::Cancel(); }
bool Vibration::HasVibrator() { return true; }
