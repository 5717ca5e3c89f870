// An Ogg Theora movie in the scene. The file is read page by page and the
// first Theora stream (lowest serial number) is decoded; each new frame is
// converted from YCbCr to RGB, optionally keyed (red, green or blue screen)
// into transparency and faded at its borders, and uploaded into one texture
// that is drawn as a sprite with the entity's screen position, angle, scale
// and opacity. A separate sound file, when given, plays at the same time and
// is the movie's clock, so picture and sound stay together.
#pragma once

#include "Corvane/Core/Entity.h"
#include "platform/audio/OutputStream.h"
#include "platform/hge/hge.h"

#include <ogg/ogg.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>

class hgeSprite;

namespace OrvexFramework
{

class CMovieEntity : public CEntity
{
public:
    enum EKeyMode
    {
        KEY_RED = 0,
        KEY_GREEN = 1,
        KEY_BLUE = 2,
    };

    // What PlayMovie answers.
    static constexpr int PLAY_STARTED = 1;
    static constexpr int PLAY_FAILED = 0;
    static constexpr int PLAY_ALREADY_PLAYING = -1;

    // Bytes read from the file at a time.
    static constexpr int READ_BLOCK = 4096;
    // A stream announcing a larger picture is taken for damaged and not played.
    static constexpr unsigned MAX_PICTURE_SIDE = 4096;

    // The chroma key applied to every converted pixel.
    struct SKey
    {
        bool enabled = false;
        int mode = KEY_GREEN;
        uint8_t threshold = 50;
        uint8_t add = 10;
        uint8_t limit = 200;
    };

    CMovieEntity();
    ~CMovieEntity() override;
    CMovieEntity(const CMovieEntity&) = delete;
    CMovieEntity& operator=(const CMovieEntity&) = delete;

    // Decodes what the clock (or the sound) has reached and shows the newest picture.
    void Update(float dt) override;
    void Render() override;
    // The entity's pause: the sound stops where it stands; Go plays it on.
    void Stop() override;
    void Go() override;
    // The sound follows the sound-effect or the music volume of the audio manager.
    virtual void ApplyVolume();

    // Starts the movie, with the sound file as its clock unless the name is
    // empty: PLAY_STARTED, PLAY_FAILED (logged) or PLAY_ALREADY_PLAYING.
    int PlayMovie(const std::string& movieFile, const std::string& soundFile);
    // Ends the movie and releases its picture, also a last picture kept at the end.
    void StopMovie();
    bool IsPlaying() const { return playing; }

    void SetRepeat(bool value) { repeat = value; }
    bool GetRepeat() const { return repeat; }
    // `mode`: 0 red, 1 green, 2 blue; anything else counts as blue.
    void SetAlpha(bool enabled, int mode);
    // Each value is kept within 0..255.
    void SetAlphaSettings(int threshold, int add, int limit);
    const SKey& GetKey() const { return key; }
    void SetSoftEdges(bool value) { softEdges = value; }
    bool GetSoftEdges() const { return softEdges; }
    void SetSoftSizeXY(int width, int height);
    int GetSoftWidth() const { return softWidth; }
    int GetSoftHeight() const { return softHeight; }
    void SetUseSfxVolume(bool value);
    bool GetUseSfxVolume() const { return useSfxVolume; }
    void SetDestroyOnEnd(bool value) { destroyOnEnd = value; }
    bool GetDestroyOnEnd() const { return destroyOnEnd; }

    // What is open and drawn, for the application and for tests.
    HTEXTURE GetTexture() const { return texture; }
    hgeSprite* GetSprite() const { return sprite; }
    bool HasVideoStream() const { return videoStream != nullptr; }
    int32_t GetVideoSerial() const;
    const platform::audio::OutputStreamPtr& GetSound() const { return sound; }
    double GetClock() const { return clock; }
    const std::string& GetMovieFile() const { return movieFile; }
    const std::string& GetSoundFile() const { return soundFile; }

    // One pixel: `packed` is (Y << 16) | (Cb << 8) | Cr; the result is ARGB,
    // opaque unless the key takes colour out.
    static DWORD ConvertPixel(uint32_t packed, const SKey& key);
    // The key applied to an opaque colour: a pixel dominated by the key colour
    // loses that cast and, by how far it stands out, its opacity.
    static DWORD KeyColor(DWORD color, const SKey& key);
    // The alpha of `color` at column x, row y of a w x h picture with borders
    // of softWidth x softHeight fading out.
    static DWORD SoftenEdge(DWORD color, int x, int y, int w, int h, int softWidth, int softHeight);

    // Whether the entity counts as a movie where the application and the
    // screens pause and resume movies: a movie entity, unless another test is
    // installed (tests stand in entities of their own; null puts this back).
    static bool IsMovieEntity(const CEntity* entity);
    using EntityTest = bool (*)(const CEntity*);
    static void SetMovieTest(EntityTest test);

    // Registers the script class "MovieEntity" and CreateMovieEntity; the
    // class "CEntity" must be registered already.
    static bool RegisterScriptClass();

private:
    struct SStream;
    using StreamTable = std::map<int32_t, std::unique_ptr<SStream>>;

    [[nodiscard]] bool OpenFile();
    [[nodiscard]] bool ReadPage(ogg_page& page);
    void ReadHeaders();
    [[nodiscard]] bool ChooseVideoStream();
    [[nodiscard]] bool CreatePicture();
    void OpenSound();
    [[nodiscard]] bool ReadVideoPacket(ogg_packet& packet);
    double FrameEnd(int64_t granule) const;
    void ShowPicture();
    void EndOfMovie();
    void Restart();
    void Close();
    void ClearStreams();

    StreamTable streams;
    SStream* videoStream = nullptr;
    platform::audio::OutputStreamPtr sound;
    int sampleRate = 0;
    int channelCount = 0;
    std::string movieFile;
    std::string soundFile;
    hgeSprite* sprite = nullptr;
    HTEXTURE texture = 0;
    std::ifstream file;
    bool playing = false;
    bool repeat = false;
    bool destroyOnEnd = true;
    SKey key;
    bool softEdges = false;
    int softWidth = 20;
    int softHeight = 20;
    ogg_sync_state sync{};
    bool syncReady = false;
    double clock = 0.0;
    int64_t granulePosition = 0;
    bool useSfxVolume = true;
    HGE* hge = nullptr;
};

// A new movie entity, handed to the entity manager.
CMovieEntity* CreateMovieEntity();

} // namespace OrvexFramework
