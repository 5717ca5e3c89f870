/*
 * Builds the list of script classes and functions that the framework offers to scripts and hands
 * it to CScriptRegistrationTable. A row joins a number, a text naming what the row registers, and
 * a pointer to the function that does the registering. Nothing is registered here:
 * AddFrameworkScriptRows passes the pointers on, and the registering functions run only when
 * something calls them through the table. That matters because such a function may itself ask for
 * the script manager, as RegisterGameStateScript does to get its Lua state, while the rows have to
 * be in the table before the script manager is first used.
 */
#include "Corvane/Runtime/FrameworkScriptRows.h"

#include "Corvane/Audio/MusicEntity.h"
#include "Corvane/Audio/SoundEntity.h"
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/ScriptRegistrationTable.h"
#include "Corvane/Core/Timer/Timer.h"
#include "Corvane/GUI/ButtonEntity.h"
#include "Corvane/GUI/CheckBox.h"
#include "Corvane/GUI/GUIControl.h"
#include "Corvane/GUI/ListboxEntityEx.h"
#include "Corvane/GUI/Slider.h"
#include "Corvane/GUI/TextEntity.h"
#include "Corvane/GUI/TextField.h"
#include "Corvane/Graphics/AnimExEntity.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/AnimationEffectorEx.h"
#include "Corvane/Graphics/AutoRegisterAnimationEffector.h"
#include "Corvane/Graphics/CompositionElement.h"
#include "Corvane/Graphics/CompositionSequence.h"
#include "Corvane/Graphics/MovieEntity.h"
#include "Corvane/Graphics/ParticleSystemEntity.h"
#include "Corvane/Graphics/RenderClipper.h"
#include "Corvane/Graphics/ResourcePreloadManager.h"
#include "Corvane/Graphics/SpriteExEntity.h"
#include "Corvane/Runtime/Console.h"
#include "Corvane/Runtime/DesktopExtras.h"
#include "Corvane/Saving/GameState.h"
#include "Corvane/Saving/Player.h"
#include "Corvane/Screens/FramesEffector.h"
#include "Corvane/Screens/GameObjectBase.h"
#include "Corvane/Screens/GameScreen.h"
#include "Corvane/Screens/MouseHolder.h"
#include "Corvane/Screens/ScreenController.h"
#include "Corvane/Screens/ScreenEx.h"

namespace Corvane
{

namespace
{

// The framework's rows; the numbers leave room for the rows of classes still
// to come, each added here (or, for the game's classes, through
// CScriptRegistrationTable::AddRows in the game layer) by the change that
// builds its class:
//   1 Timer                 2 Animation, CAnimation    3 CRenderClipper
//   4 CAutoRegisterEntity, CEntity, CreateAutoRegisterEntity
//   5 Sprite                6 CompositionElement       7 CompositionSequence
//   8 CMouseHolder          9 CreditsText             10 AnimationEffector
//  11 AutoRegAnimationEffector                        12 FramesEffector
//  13 AnimEntity           14 RefCounter, GUIControl  15 Slider
//  16 CheckBox             17 Text (input field)      18 CTextEntity
//  19 CButtonEntity        20 GUIEntity, ListboxEntity, ListboxEntityEx
//  21 ScreenEntity         22 CScreenEx, ListboxListener, ButtonListener
//  23 Console              24 ScreentController       25 SPlayer
//  26 CGameScreen          27 CScriptedGameScreen     28 CTask
//  29 CLevelScreen         30 CPanel                  31 CGameStateRecord, CGameState
//  32 CPlayField           33 CGameObjectBase         34 CGameObject
//  35 CParticleSystemEntity                           36 SoundEntity
//  37 MusicEntity          38 the game's script interface
//  39 CResourcePreloadManager                         40 the desktop functions
//  41 MovieEntity
std::vector<CScriptRegistrationTable::SRow> FrameworkRows()
{
    // Rows stand in ascending order of their number, and numbers without a row here are simply
    // absent: 8 is followed by 10, and 26 by 31. A new class takes a number above those of its
    // bases, because luabind has to know a base class before a class that names it as its base.
    // The text lists the script-side names, which can differ from the C++ ones, so row 24 keeps
    // the spelling "ScreentController". Some entries point to static member functions and others
    // to free functions; both fit the same field.
    return {
        {1, "Timer", &Timer::RegisterScriptClass},
        {2, "spr, Animation, CAnimation and the free sprite functions", RegisterAnimationScript},
        {3, "CRenderClipper", RegisterRenderClipperScript},
        {4, "CAutoRegisterEntity, CEntity, CreateAutoRegisterEntity",
         &OrvexFramework::CEntity::RegisterScriptClass},
        {5, "Sprite", RegisterSpriteScript},
        {6, "CompositionElement, CreateCompositionElement", &CCompositionElement::RegisterScriptClass},
        {7, "CompositionSequence, CreateCompositionSequence", &CCompositionSequence::RegisterScriptClass},
        {8, "CMouseHolder", RegisterMouseHolderScript},
        {10, "AnimationEffector, OrvexAnimationEffector", &CAnimationEffectorEx::RegisterScriptClass},
        {11, "AutoRegAnimationEffector, CreateAnimationEffector",
         &CAutoRegisterAnimationEffector::RegisterScriptClass},
        {12, "FramesEffector, CreateFramesEffector", &CFramesEffector::RegisterScriptClass},
        {13, "AnimEntity", RegisterAnimEntityScript},
        {14, "RefCounter, GUIControl", RegisterGUIControlScript},
        {15, "Slider, CreateSlider", RegisterSliderScript},
        {16, "CheckBox, CreateCheckBox", RegisterCheckBoxScript},
        {17, "Text, CreateTextField", RegisterTextFieldScript},
        {18, "CTextEntity, CreateTextEntityWOLocalization, CreateTextEntity", RegisterTextEntityScript},
        {19, "CButtonEntity, CreateButton", RegisterButtonEntityScript},
        {20, "GUIEntity, ListboxEntity, ListboxEntityEx, CreateListBoxEntityEx", RegisterListboxScript},
        {21, "ScreenEntity", RegisterScreenEntityScript},
        {22, "CScreenEx, ListboxListener, ButtonListener, CreateScreen", RegisterScreenExScript},
        {23, "Console", &CConsole::RegisterScriptClass},
        {24, "ScreentController", RegisterScreenControllerScript},
        {25, "SPlayer", RegisterPlayerScript},
        {26, "CGameScreen", RegisterGameScreenScript},
        {31, "CGameStateRecord, CGameState, DEFAULT_TAG_NAME", RegisterGameStateScript},
        {33, "CGameObjectBase, IsIntersect", RegisterGameObjectBaseScript},
        {35, "CParticleSystemEntity", RegisterParticleSystemEntityScript},
        {36, "SoundEntity, CreateSoundEntity", &CSoundEntity::RegisterScriptClass},
        {37, "MusicEntity, CreateMusicEntity", &CMusicEntity::RegisterScriptClass},
        {39, "CResourcePreloadManager", RegisterResourcePreloadManagerScript},
        {40, "SetSystemWallpaper, SetSystemScreenSaver, SaveResourceIntoMyDocumetsFolder",
         RegisterDesktopExtrasScript},
        {41, "MovieEntity, CreateMovieEntity", &OrvexFramework::CMovieEntity::RegisterScriptClass},
    };
}

} // namespace

// Takes no arguments and reports nothing, so an engine and a test program can both call it without
// knowing whether the other already has. Rows of the game's own classes do not pass through here;
// they reach the table by their own AddRows call.
void AddFrameworkScriptRows()
{
    // Set up once and kept for the whole run of the program, not per engine, so an engine made
    // after an earlier one was destroyed does not add the same rows a second time.
    static bool added = false;
    if (added)
        return;
    // Set before the rows are handed over, so a call that came back here from within AddRows would
    // return at once instead of adding them twice.
    added = true;
    CScriptRegistrationTable::AddRows(FrameworkRows());
}

} // namespace Corvane
