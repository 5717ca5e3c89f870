// Texts shared across the framework and the game: message keys and their
// English fallbacks, preference names, state names seen by scripts, tool
// icon names and the game's text font. Compile-time constants, so they are
// ready before any static initialiser runs.
#pragma once

namespace Corvane
{

// Start-up messages: localisation key and the built-in English text.
inline constexpr char NO_SOUND_CARD_KEY[] = "NO_SOUND_CARD";
inline constexpr char NO_SOUND_CARD_TEXT[] = "Sound card not detected. The game will continue without audio.";
inline constexpr char WARNING_KEY[] = "WARNING";
inline constexpr char WARNING_TEXT[] = "Warning!";
inline constexpr char FORCING_FULLSCREEN_KEY[] = "FORCING_FULLSCREEN";
inline constexpr char FORCING_FULLSCREEN_TEXT[] =
    "Your screen resolution is not supported for windowed game mode.\nGame will be automatically switched to "
    "full screen.";
inline constexpr char CANNOT_SWITCH_WINDOWED_KEY[] = "CANNOT_SWITCH_WINDOWED";
inline constexpr char CANNOT_SWITCH_WINDOWED_TEXT[] =
    "The game cannot be switched to windowed mode\nbecause your screen resolution is not supported.";

// A localised text that the table does not hold comes back as this prefix and its key.
inline constexpr char NO_STRING_PREFIX[] = "$ NO STRING $";

// Player preferences.
inline constexpr char PREF_MUSIC_VOLUME[] = "MusicVolume";
inline constexpr char PREF_SOUND_VOLUME[] = "SoundVolume";
inline constexpr char PREF_FULLSCREEN[] = "Fullscreen";
inline constexpr char PREF_CUSTOM_CURSOR[] = "CustomCursor";
inline constexpr char PREFERENCES_ELEMENT[] = "Preferences";

// The tag of game-state entries stored without one (script global DEFAULT_TAG_NAME).
inline constexpr char DEFAULT_TAG_NAME[] = "Default";

// Icon files of a tool folder.
inline constexpr char TOOL_INV_ICON_NAME[] = "InvIcon";
inline constexpr char TOOL_WND_ICON_NAME[] = "WndIcon";
inline constexpr char TOOL_EMPTY_ICON_NAME[] = "EmptyIcon";

// Profile states that scripts see under the same names.
inline constexpr char COLLECTORS_EDITION_OPENED[] = "CollectorsEditionOpened";
inline constexpr char COLLECTORS_EDITION_COMPLETED[] = "CollectorsEditionCompleted";
inline constexpr char COMPLETE_QUEST[] = "CompleteMainQuest";
inline constexpr char PLAY_MODE[] = "ChosedPlayMode";
inline constexpr char EXPERT_MODE[] = "Expert";
inline constexpr char REGULAR_MODE[] = "Regular";

inline constexpr char CARDS_STATE[] = "Cards";

inline constexpr char GAME_TEXT_FONT_FILE[] = "data/FontUnicode/2.fnt";

} // namespace Corvane
