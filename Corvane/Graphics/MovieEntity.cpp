/*
 * Plays an Ogg Theora file into a texture, timed by a sound stream or, without one, by the summed
 * frame times. PlayMovie opens the file, reads the headers, picks a stream, makes the texture and
 * starts the sound; Update then pulls packets through ReadVideoPacket and ReadPage until the
 * decoded frame covers the current time, and ShowPicture converts the last one. When packets or
 * sound run out, EndOfMovie rewinds, releases or freezes the movie. The stream table owns the
 * decoders and videoStream only points into it, so both are cleared together. Close releases
 * everything and leaves the entity ready for another PlayMovie.
 */
#include "Corvane/Graphics/MovieEntity.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "platform/audio/SampleSource.h"
#include "platform/helpers/hgeSprite.h"
#include "platform/os/Path.h"

#include <theora/theoradec.h>

#include <luabind/detail/class_registry.hpp>

#include <algorithm>

namespace OrvexFramework
{

namespace
{

constexpr int KIND_THEORA = 1;
constexpr int KIND_OTHER = 2;

int ClampByte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

void Warn(const std::string& text, const std::string& path)
{
    // The name comes from the scripts: shown as text, never as markup.
    Corvane::CHtmlLog::GetInstance().Warning(text + Corvane::CHtmlLog::Escape(path));
}

} // namespace

// One logical stream of the file.
struct CMovieEntity::SStream
{
    // Sets up all three library structures at once, so the destructor can clear them however far
    // the headers got.
    explicit SStream(int32_t serialNumber) : serial(serialNumber)
    {
        ogg_stream_init(&state, serial);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~SStream()
    {
        ogg_stream_clear(&state);
        if (setup)
            th_setup_free(setup);
        if (decoder)
            th_decode_free(decoder);
        th_info_clear(&info);
        th_comment_clear(&comment);
    }
    // A copy would free the same library memory a second time.
    SStream(const SStream&) = delete;
    SStream& operator=(const SStream&) = delete;

    int32_t serial;
    ogg_stream_state state{};
    int kind = KIND_OTHER;
    // ReadVideoPacket drops the pages of an inactive stream, so unread packets do not pile up in
    // memory.
    bool active = true;
    th_info info{};
    th_comment comment{};
    // Filled by th_decode_headerin once the setup header arrives; null until then.
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
};

CMovieEntity::CMovieEntity() : hge(hgeCreate(HGE_VERSION)) {}

CMovieEntity::~CMovieEntity()
{
    StopMovie();
    // Whatever a failed start or an end with the picture kept left behind.
    Close();
    // Released last, because Close still needs the interface to free the texture.
    if (hge)
        hge->Release();
}

namespace
{
// One test for all entities; while it is null, IsMovieEntity goes by the dynamic type.
CMovieEntity::EntityTest movieTest = nullptr;
}

void CMovieEntity::SetMovieTest(EntityTest test)
{
    movieTest = test;
}

// A null entity is no movie, with or without an installed test.
bool CMovieEntity::IsMovieEntity(const CEntity* entity)
{
    if (movieTest)
        return entity && movieTest(entity);
    return dynamic_cast<const CMovieEntity*>(entity) != nullptr;
}

// Zero stands for no stream but is also a possible serial number; HasVideoStream tells the two
// apart.
int32_t CMovieEntity::GetVideoSerial() const
{
    return videoStream ? videoStream->serial : 0;
}

void CMovieEntity::SetAlpha(bool enabled, int mode)
{
    key.enabled = enabled;
    // Only red and green pass through by value; blue and everything else, such as -1 or 7, end up
    // as blue.
    key.mode = mode >= KEY_RED && mode < KEY_BLUE ? mode : KEY_BLUE;
}

void CMovieEntity::SetAlphaSettings(int threshold, int add, int limit)
{
    key.threshold = uint8_t(ClampByte(threshold));
    key.add = uint8_t(ClampByte(add));
    key.limit = uint8_t(ClampByte(limit));
}

// A size of zero or less gives no border on that axis: no column or row of the picture then falls
// into a band, so SoftenEdge does not divide by it.
void CMovieEntity::SetSoftSizeXY(int width, int height)
{
    softWidth = width;
    softHeight = height;
}

void CMovieEntity::SetUseSfxVolume(bool value)
{
    useSfxVolume = value;
    ApplyVolume();
}

void CMovieEntity::ApplyVolume()
{
    // Without a sound or a manager the choice is only remembered; OpenSound and Update call this
    // again.
    if (!sound)
        return;
    CAudioManager* manager = CAudioManager::GetCurrent();
    if (!manager)
        return;
    sound->SetVolume(useSfxVolume ? manager->GetSoundVolume() : manager->GetMusicVolume());
}

// ---------------------------------------------------------------------------------------------- reading

bool CMovieEntity::OpenFile()
{
    // Restart comes here with the stream at its end, so the old handle and its end-of-file state
    // go first.
    file.close();
    file.clear();
    file.open(platform::os::ResolvePath(movieFile), std::ios::in | std::ios::binary);
    if (!file.is_open())
        return false;
    file.seekg(0);
    return true;
}

// Takes the next whole page out of the sync buffer, refilling it from the file as needed. The page
// points into that buffer, so a caller must hand it to its stream before the next call.
bool CMovieEntity::ReadPage(ogg_page& page)
{
    if (!syncReady)
        return false;
    while (ogg_sync_pageout(&sync, &page) != 1)
    {
        // -1 (bytes skipped while looking for a page) and 0 (more data
        // needed) both go on reading; the end of the file ends the search.
        if (!file.is_open() || !file.good())
            return false;
        char* buffer = ogg_sync_buffer(&sync, READ_BLOCK);
        if (!buffer)
            return false;
        // The last block is usually short and sets the failure flags, yet its bytes count: a file
        // of 10000 bytes comes as 4096, 4096 and 1808. Pages already buffered are handed out
        // before the file state is looked at again.
        file.read(buffer, READ_BLOCK);
        const std::streamsize got = file.gcount();
        if (got <= 0)
            return false;
        ogg_sync_wrote(&sync, long(got));
    }
    return true;
}

// Feeds packets to the Theora header parser until one is no longer a header. Packets are peeked at
// first and removed only when used up, so the first picture stays queued for ReadVideoPacket. If
// the file ends earlier, the streams found so far remain for ChooseVideoStream to judge.
void CMovieEntity::ReadHeaders()
{
    ogg_page page;
    bool complete = false;
    while (!complete && ReadPage(page))
    {
        const int32_t serial = int32_t(ogg_page_serialno(&page));
        // Only a first page opens a stream; pages of a serial number that never had one are
        // skipped below.
        if (ogg_page_bos(&page))
            streams[serial] = std::make_unique<SStream>(serial);
        const auto found = streams.find(serial);
        if (found == streams.end())
            continue;
        SStream& stream = *found->second;
        ogg_stream_pagein(&stream.state, &page);
        ogg_packet packet;
        for (int peeked; (peeked = ogg_stream_packetpeek(&stream.state, &packet)) != 0;)
        {
            if (peeked < 0)
                continue; // a hole in the stream, already stepped over by the peek
            // Above 0 is a Theora header, TH_ENOTFORMAT a packet of some other format, which is
            // thrown away.
            const int result = th_decode_headerin(&stream.info, &stream.comment, &stream.setup, &packet);
            if (result > 0)
                stream.kind = KIND_THEORA;
            else if (result != TH_ENOTFORMAT)
            {
                // The first picture (0) or a damaged header: the packet stays.
                complete = true;
                // Leaves only the packet loop; the flag ends the page loop.
                break;
            }
            ogg_stream_packetout(&stream.state, &packet);
        }
    }
}

// The map is ordered by serial number, so the first usable stream is the one with the lowest. A
// candidate whose decoder can't be made is switched off like the others and the search goes on.
bool CMovieEntity::ChooseVideoStream()
{
    videoStream = nullptr;
    for (auto& entry : streams)
    {
        SStream& stream = *entry.second;
        if (!videoStream && stream.kind == KIND_THEORA && stream.info.frame_width > 0 &&
            stream.info.frame_height > 0 && stream.info.frame_width <= MAX_PICTURE_SIDE &&
            stream.info.frame_height <= MAX_PICTURE_SIDE)
        {
            // Without its setup header (a damaged file) no decoder can be made.
            stream.decoder = th_decode_alloc(&stream.info, stream.setup);
            if (stream.decoder)
            {
                // Level 0 turns the decoder's post-processing off.
                int level = 0;
                th_decode_ctl(stream.decoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof level);
                videoStream = &stream;
                continue;
            }
        }
        stream.active = false;
    }
    return videoStream != nullptr;
}

// Needs the stream chosen by ChooseVideoStream, whose header gives the size.
bool CMovieEntity::CreatePicture()
{
    if (!hge)
        return false;
    if (texture)
        hge->Texture_Free(texture);
    texture = 0;
    // The picture region alone: a coded frame is a whole number of 16-pixel blocks, and
    // what lies around the picture in it is not part of the movie.
    const th_info& info = videoStream->info;
    const int width = int(info.pic_width);
    const int height = int(info.pic_height);
    texture = hge->Texture_Create(width, height);
    if (!texture)
        return false;
    delete sprite;
    sprite = new hgeSprite(texture, 0.0f, 0.0f, float(width), float(height));
    // The hot spot in the middle makes the entity's position the centre of the picture, and
    // rotation and scale work around it. A width of 321 gives 160.
    sprite->SetHotSpot(float(width / 2), float(height / 2));
    return true;
}

// Nothing here stops the movie: without a file name, a device or a usable sound, `sound` stays
// null and Update counts time itself.
void CMovieEntity::OpenSound()
{
    if (soundFile.empty())
        return;
    CAudioManager* manager = CAudioManager::GetCurrent();
    if (!manager || !manager->HasDevice())
        return;
    platform::audio::SampleSourcePtr source = platform::audio::OpenSampleSource(soundFile);
    if (source)
    {
        platform::audio::SampleFormat format = platform::audio::SampleFormat::Int16;
        source->GetFormat(channelCount, sampleRate, format);
        // Update divides by the sample rate, so a source without one is not opened.
        if (sampleRate > 0)
            sound = manager->GetDevice()->OpenSound(source, false);
    }
    if (!sound)
    {
        // The movie plays on, silent, on its own clock.
        Warn("Can't open movie sound file: ", soundFile);
        return;
    }
    // Looping belongs to Restart; a sound that repeated by itself would never report its end to
    // Update.
    sound->SetRepeat(false);
    sound->Play();
    ApplyVolume();
}

// Returns the next packet of the chosen stream, reading pages only when none is queued. A page can
// hold several packets or just a part of one, hence the loop. False means that the file has no
// more to give.
bool CMovieEntity::ReadVideoPacket(ogg_packet& packet)
{
    if (!videoStream)
        return false;
    ogg_page page;
    for (;;)
    {
        const int got = ogg_stream_packetout(&videoStream->state, &packet);
        if (got > 0)
            return true;
        if (got < 0)
            continue; // a hole: the next packet is still there
        if (!ReadPage(page))
            return false;
        const auto found = streams.find(int32_t(ogg_page_serialno(&page)));
        if (found != streams.end() && found->second->active)
            ogg_stream_pagein(&found->second->state, &page);
    }
}

// The time in seconds at which a frame stops being current, or -1 when there is none. Frames count
// from 0, so frame 49 at 25/1 ends at 50 * 1 / 25 = 2.0. The -1 lies before any real time, which
// makes Update decode the first picture even at time 0.
double CMovieEntity::FrameEnd(int64_t granule) const
{
    if (granule < 0 || !videoStream)
        return -1.0;
    const ogg_int64_t frame = th_granule_frame(videoStream->decoder, granule);
    if (frame < 0)
        return -1.0;
    uint32_t numerator = videoStream->info.fps_numerator;
    uint32_t denominator = videoStream->info.fps_denominator;
    if (numerator == 0 || denominator == 0)
    {
        // A stream without a frame rate plays at 25 frames a second.
        numerator = 25;
        denominator = 1;
    }
    return (double(uint64_t(frame)) + 1.0) * double(denominator) / double(numerator);
}

// ---------------------------------------------------------------------------------------------- playing

int CMovieEntity::PlayMovie(const std::string& newMovieFile, const std::string& newSoundFile)
{
    // A running movie is left untouched; it has to be stopped before another can start.
    if (playing)
        return PLAY_ALREADY_PLAYING;
    // What an earlier movie left (its last picture, its decoder) goes first.
    Close();
    // Kept beyond this call, since Restart opens the movie file again by name.
    movieFile = newMovieFile;
    soundFile = newSoundFile;
    if (!OpenFile())
    {
        Warn("Can't open movie file: ", movieFile);
        return PLAY_FAILED;
    }
    ogg_sync_init(&sync);
    // Tells Close that there is a sync state to clear; it must be set before the first failure
    // that calls Close.
    syncReady = true;
    ReadHeaders();
    if (!ChooseVideoStream())
    {
        Warn("Can't find theora stream in file: ", movieFile);
        Close();
        return PLAY_FAILED;
    }
    if (!CreatePicture())
    {
        Warn("Theora: Can't create texture for movie file: ", movieFile);
        Close();
        return PLAY_FAILED;
    }
    // Comes after every step that can fail, so a movie that can't start is never heard.
    OpenSound();
    playing = true;
    clock = 0.0;
    // Nothing decoded yet, so the first update shows the first picture.
    granulePosition = -1;
    return PLAY_STARTED;
}

// Catches up with the time but shows only the newest picture. At 25 frames a second a first step
// of 0.10 decodes the frames ending at 0.04, 0.08 and 0.12, and only the third reaches the
// texture.
void CMovieEntity::Update(float dt)
{
    if (!playing || !videoStream)
        return;
    clock += dt;
    double target = clock;
    bool soundEnded = false;
    if (sound)
    {
        // The position is in samples, and dividing by the rate gives seconds. The sound overrides
        // the summed clock, so uneven frame times can't pull the two apart.
        target = double(sound->GetPosition()) / double(sampleRate);
        if (!sound->IsPlaying())
        {
            target = double(sound->GetLength()) / double(sampleRate);
            // Once the sound has ended, the loop below runs through the remaining packets without
            // showing them and ends the movie.
            soundEnded = true;
        }
        // Repeated on each update, so a changed volume setting is heard at once.
        ApplyVolume();
    }
    double frameEnd = FrameEnd(granulePosition);
    // The current frame still covers the target time.
    if (frameEnd >= target && !soundEnded)
        return;
    bool decoded = false;
    int lastResult = 0;
    while (frameEnd < target || soundEnded)
    {
        ogg_packet packet;
        if (!ReadVideoPacket(packet))
        {
            // This may free the stream and its decoder, so neither may be used afterwards.
            EndOfMovie();
            return;
        }
        // Starts from the old position: if the decoder writes no new one, the frame time stays put
        // and the loop takes the next packet.
        ogg_int64_t granule = granulePosition;
        lastResult = th_decode_packetin(videoStream->decoder, &packet, &granule);
        decoded = true;
        granulePosition = granule;
        frameEnd = FrameEnd(granulePosition);
    }
    // A duplicate frame, a packet that did not decode or none at all keep the picture.
    if (decoded && lastResult == 0)
        ShowPicture();
}

// Converts the picture region of the decoded frame into the texture. The planes belong to the
// decoder and are only read here.
void CMovieEntity::ShowPicture()
{
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(videoStream->decoder, planes) != 0 || !hge || !texture)
        return;
    const th_info& info = videoStream->info;
    // The real texture width, which can exceed the picture's, is the distance between rows; the
    // minimums below keep the writing inside both.
    const int pitch = hge->Texture_GetWidth(texture, false);
    const int rows = std::min(int(info.pic_height), hge->Texture_GetHeight(texture, false));
    const int columns = std::min(int(info.pic_width), pitch);
    DWORD* pixels = hge->Texture_Lock(texture, false);
    if (!pixels)
    {
        Corvane::CHtmlLog::GetInstance().Warning("Theora: Can't lock texture");
        return;
    }
    // The chroma planes' own size says how they are subsampled (4:2:0 as a rule).
    const int xShift = planes[1].width < planes[0].width ? 1 : 0;
    // With halved chroma, columns 4 and 5 both read chroma sample 2.
    const int yShift = planes[1].height < planes[0].height ? 1 : 0;
    // The picture may begin inside the coded frame, so this offset goes into every plane lookup.
    const int left = int(info.pic_x);
    const int top = int(info.pic_y);
    const int width = int(info.pic_width);
    const int height = int(info.pic_height);
    uint32_t previousPacked = 0;
    // Neighbouring pixels are often equal, so the last conversion is reused. The starting pair
    // must match: a packed 0 is not black but gives green 135.
    DWORD previousColor = ConvertPixel(previousPacked, key);
    for (int y = 0; y < rows; ++y)
    {
        const unsigned char* lumaRow = planes[0].data + ptrdiff_t(top + y) * planes[0].stride;
        const unsigned char* cbRow = planes[1].data + ptrdiff_t((top + y) >> yShift) * planes[1].stride;
        const unsigned char* crRow = planes[2].data + ptrdiff_t((top + y) >> yShift) * planes[2].stride;
        DWORD* out = pixels + ptrdiff_t(y) * pitch;
        for (int x = 0; x < columns; ++x)
        {
            const int column = left + x;
            const uint32_t packed = (uint32_t(lumaRow[column]) << 16) |
                                    (uint32_t(cbRow[column >> xShift]) << 8) |
                                    uint32_t(crRow[column >> xShift]);
            if (packed != previousPacked)
            {
                previousPacked = packed;
                previousColor = ConvertPixel(packed, key);
            }
            // Depends on the position, so it is applied after the reused colour and never stored
            // in it.
            out[x] = softEdges ? SoftenEdge(previousColor, x, y, width, height, softWidth, softHeight)
                               : previousColor;
        }
    }
    hge->Texture_Unlock(texture);
}

// Integer conversion scaled by 256, with 128 added for rounding. Luma runs from 16 to 235: with Cb
// and Cr at 128, Y = 235 gives (298 * 219 + 128) >> 8 = 255 and Y = 16 gives 0. Sums outside a
// byte are clamped.
DWORD CMovieEntity::ConvertPixel(uint32_t packed, const SKey& key)
{
    const int c = int((packed >> 16) & 0xFF) - 16;
    const int d = int((packed >> 8) & 0xFF) - 128;
    const int e = int(packed & 0xFF) - 128;
    const DWORD color =
        ARGB(255, ClampByte((298 * c + 409 * e + 128) >> 8),
             ClampByte((298 * c - 100 * d - 208 * e + 128) >> 8), ClampByte((298 * c + 516 * d + 128) >> 8));
    return key.enabled ? KeyColor(color, key) : color;
}

// With green, threshold 50, add 10 and limit 200, the colour (40, 200, 60) has an average of 50
// and an excess of 150: alpha becomes 255 - 160 = 95 and green drops to 50. An excess above the
// limit gives alpha 0; one up to the threshold keeps the alpha but still loses the cast.
DWORD CMovieEntity::KeyColor(DWORD color, const SKey& key)
{
    int rgb[3] = {int(GETR(color)), int(GETG(color)), int(GETB(color))};
    const int k = key.mode >= KEY_RED && key.mode <= KEY_BLUE ? key.mode : KEY_BLUE;
    // A reference, so the later assignment changes the array that the result is built from.
    int& keyed = rgb[k];
    const int a = rgb[(k + 1) % 3];
    const int b = rgb[(k + 2) % 3];
    if (keyed <= a || keyed <= b)
        return color;
    int alpha = int(GETA(color));
    const int average = (a + b) / 2;
    const int excess = keyed - average;
    if (excess > key.threshold)
        // Saturated, so a large add never makes a strongly keyed pixel opaque again.
        alpha = 255 - (excess > key.limit ? 255 : std::min(excess + key.add, 255));
    keyed = average;
    return ARGB(alpha, rgb[0], rgb[1], rgb[2]);
}

// In a band the alpha grows with the distance from the border: with sw = 20, column 5 gets 5 * 255
// / 20 = 63. In a corner both distances are multiplied, so (10, 10) with 20 x 20 borders gets 100
// * 255 / 400 = 63. Where bands overlap, left goes before right and top before bottom.
DWORD CMovieEntity::SoftenEdge(DWORD color, int x, int y, int w, int h, int sw, int sh)
{
    const bool leftBand = x < sw;
    const bool rightBand = x > w - sw;
    const bool topBand = y < sh;
    const bool bottomBand = y > h - sh;
    DWORD alpha = GETA(color);
    if ((leftBand || rightBand) && (topBand || bottomBand))
    {
        const int dx = leftBand ? x : w - x;
        const int dy = topBand ? y : h - y;
        return SETA(color, DWORD(ClampByte(dx * dy * 255 / (sw * sh))));
    }
    if (leftBand)
        alpha = DWORD(ClampByte(x * 255 / sw));
    else if (rightBand)
        alpha = DWORD(ClampByte((w - x) * 255 / sw));
    else if (topBand)
        alpha = DWORD(ClampByte(y * 255 / sh));
    else if (bottomBand)
        alpha = DWORD(ClampByte((h - y) * 255 / sh));
    // Outside the corners nearly opaque counts as opaque: column 19 of a band of 20 gets 242 and
    // is raised to 255.
    if (alpha > 240)
        alpha = 255;
    return SETA(color, alpha);
}

// Repeating wins over destroying. "Destroy" releases the movie, not the entity; otherwise the
// texture and sprite stay and Render goes on drawing the last picture.
void CMovieEntity::EndOfMovie()
{
    if (repeat && playing)
        Restart();
    else if (destroyOnEnd)
        StopMovie();
    else
    {
        playing = false;
        if (sound)
            sound->Stop();
    }
}

// Plays from the start again with new streams and a new decoder, but keeps the texture, the sprite
// and the sound.
void CMovieEntity::Restart()
{
    ClearStreams();
    if (sound)
    {
        sound->Reset();
        sound->Play();
    }
    clock = 0.0;
    granulePosition = -1;
    if (!OpenFile())
    {
        Warn("Can't open movie file: ", movieFile);
        Close();
        playing = false;
        return;
    }
    // Drops bytes left from the previous pass, which would otherwise come before the file's first
    // page.
    ogg_sync_reset(&sync);
    ReadHeaders();
    if (!ChooseVideoStream())
    {
        Warn("Can't find theora stream in file: ", movieFile);
        // Close does not touch `playing`, so it is reset by hand.
        Close();
        playing = false;
    }
}

void CMovieEntity::ClearStreams()
{
    // Cleared along with the table, whose entry it points to.
    videoStream = nullptr;
    streams.clear();
}

// May be called at any time and more than once: each resource is checked or reset. The file names
// and `playing` stay as they are.
void CMovieEntity::Close()
{
    ClearStreams();
    if (sound)
    {
        sound->Stop();
        sound.reset();
    }
    // The sprite refers to the texture and goes before it.
    delete sprite;
    sprite = nullptr;
    if (texture && hge)
        hge->Texture_Free(texture);
    texture = 0;
    if (syncReady)
        ogg_sync_clear(&sync);
    syncReady = false;
    file.close();
    file.clear();
    clock = 0.0;
    granulePosition = -1;
}

void CMovieEntity::StopMovie()
{
    if (playing)
    {
        Close();
        playing = false;
        return;
    }
    // A last picture kept at the end goes now.
    if (videoStream || sound || texture)
        Close();
}

void CMovieEntity::Render()
{
    if (!sprite)
        return;
    // The alpha has to fit one byte of the packed colour; an opacity above 1 would spill out of
    // it.
    const float opacity = std::clamp(GetScrOpacity(), 0.0f, 1.0f);
    sprite->SetColor(ARGB(DWORD(opacity * 255.0f), 255, 255, 255));
    sprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
}

// Update must not run during the pause: it takes a sound that isn't playing for one that has
// ended.
void CMovieEntity::Stop()
{
    CEntity::Stop();
    if (playing && sound)
        sound->Stop();
}

void CMovieEntity::Go()
{
    // Read before the base class resumes; a Go without a pause before it must not start the sound
    // again.
    const bool wasPaused = paused;
    CEntity::Go();
    if (wasPaused && playing && sound)
        sound->Play();
}

// ---------------------------------------------------------------------------------------------- scripts

CMovieEntity* CreateMovieEntity()
{
    auto* entity = new CMovieEntity;
    // Without a manager nobody else would report the adding, so OnAdded is called here.
    if (CEntityManager* manager = CEntityManager::GetCurrent())
        manager->AddEntity(entity);
    else
        entity->OnAdded();
    return entity;
}

// False means that nothing was registered and the call can be repeated once the base class is
// there.
bool CMovieEntity::RegisterScriptClass()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    // The base class comes first in the registration table; a derived class
    // registered without it would be unusable, so it waits for it.
    if (!Corvane::ScriptBasesRegistered<CEntity>(L, ""))
        return false;
    luabind::module(L)[luabind::class_<CMovieEntity, CEntity>("MovieEntity")
                           .def("PlayMovie", &CMovieEntity::PlayMovie)
                           .def("StopMovie", &CMovieEntity::StopMovie)
                           .def("IsPlaying", &CMovieEntity::IsPlaying)
                           .def("SetRepeat", &CMovieEntity::SetRepeat)
                           .def("SetAlpha", &CMovieEntity::SetAlpha)
                           .def("SetAlphaSettings", &CMovieEntity::SetAlphaSettings)
                           .def("SetSoftEdges", &CMovieEntity::SetSoftEdges)
                           .def("SetSoftSizeXY", &CMovieEntity::SetSoftSizeXY)
                           .def("SetUseSfxVolume", &CMovieEntity::SetUseSfxVolume)
                           .def("SetDestroyOnEnd", &CMovieEntity::SetDestroyOnEnd),
                       luabind::def("CreateMovieEntity", &CreateMovieEntity)];
    return true;
}

} // namespace OrvexFramework
