/*
 * Makes the listener and sound sources known to the scene system.
 */
#include "platform/audio/AudioLayer.h"

#include "platform/scene/Registration.h"

void RegisterAudioLayer() {
  SK_REGISTER(AudioListener);
  SK_REGISTER(AudioSource);
}
