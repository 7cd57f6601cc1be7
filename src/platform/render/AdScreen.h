// Draws the ads over everything else in the frame: each visible banner at its placement, then the
// full-screen ad (interstitial or rewarded video) with its backdrop, picture, headline, "Ad"
// marker, countdown and close button. Only draws; the presses on them are the ad network
// system's (AdNetworkSystem), which reads the same layout.
#pragma once

class Renderer;

/// Draws the running engine's ads into the frame being described, for a screen of `width` x
/// `height` pixels. Nothing when no ad network runs.
void DrawAds(Renderer& renderer, int width, int height);
