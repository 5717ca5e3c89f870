// The movie reader: an Ogg file with a Theora stream (and whatever else),
// played for a few seconds of frame time with repeat off and on.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HtmlLogQuiet.h"

#include "Corvane/Graphics/MovieEntity.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    fuzz::QuietHtmlLog();
    fuzz::KeepPlatform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "movie.ogv");
    for (bool repeat : {false, true})
    {
        OrvexFramework::CMovieEntity movie;
        movie.SetRepeat(repeat);
        movie.SetAlpha(repeat, 1);
        movie.SetSoftEdges(repeat);
        if (movie.PlayMovie(path, "") != OrvexFramework::CMovieEntity::PLAY_STARTED)
            continue;
        for (int frame = 0; frame < 30; ++frame)
        {
            movie.Update(0.1f);
            movie.Render();
        }
        movie.StopMovie();
    }
    return 0;
}
