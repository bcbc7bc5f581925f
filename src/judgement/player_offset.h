// player_offset.h: the player's timing offset, measured by the calibration scene and kept in the
// preferences under the game's own key "PlayerOffset" (float seconds; positive = the player is late).
// A song scene starts its music this much earlier, so a late player's swipe on the accent lands where
// an on-time player's would; 0 (or no value) leaves every timing as it is.
#pragma once

class PrefsStore;

inline constexpr const char* kPlayerOffsetKey = "PlayerOffset";
inline constexpr float kPlayerOffsetRangeSeconds = 0.3f;

// The stored offset, within ±0.3 s; 0 without a store or a value. While a replay plays, the offset
// its run was recorded with.
float playerOffsetSeconds(const PrefsStore* store);
// Stores the offset (clamped to ±0.3 s) and saves; false when the store could not commit (the value
// stays pending for the next save) or there is no store.
bool storePlayerOffset(PrefsStore* store, float seconds);
