/*
 * Shows one modal box in a single blocking call. Show sets the locale and the Xlib error handlers,
 * connects, and has Writer measure the text so that it can be wrapped and the window sized before
 * the window exists. Writer later draws the same lines, so measuring and drawing go through the
 * same font. After mapping, an event loop paints on Expose and runs until a key, a click or the
 * window manager sets the done flag. The locale and the handlers are process-wide and stay changed
 * after the call.
 */
#include "platform/os/X11MessageBox.h"

#include "platform/os/BoxText.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>
#include <vector>

namespace platform::os
{
namespace
{

constexpr int kPadding = 16;
constexpr int kScreenMargin = 32;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kMinWidth = 240;

// Colours are 0xRRGGBB; Pixel turns them into values the screen's colormap understands.
constexpr unsigned long kBackground = 0x383635;
constexpr unsigned long kText = 0xD1CFCD;
constexpr unsigned long kButton = 0x696663;
constexpr unsigned long kButtonBorder = 0x8C8781;

// The connection is gone (the X session ended): the box has nobody to show
// to, and nothing of the program may run at exit.
int OnConnectionLost(Display*)
{
    // Xlib ends the process itself when this handler returns, but through exit(), which would run
    // the atexit handlers and static destructors; _exit skips them.
    _exit(3);
}

// A request about a window that went away meanwhile (the game's, say): no box
// stops for that.
int IgnoreError(Display*, XErrorEvent*)
{
    // Xlib's default handler ends the process on such an error. With this one the failed request
    // just reports failure, and Place falls back to the screen's centre.
    return 0;
}

// A UTF-8 locale, so that a font set covers every character the text may have.
void UseUtf8Locale()
{
    // The user's own locale comes first and is kept only if its character set is UTF-8; the other
    // names are tried in turn until one fits.
    for (const char* name : {"", "C.UTF-8", "en_US.UTF-8"})
        if (std::setlocale(LC_ALL, name) && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
            break;
    if (XSupportsLocale())
        XSetLocaleModifiers("");
}

// Writing with a font set (any character) or, where none can be made, with
// the server's "fixed" font (Latin-1 only, others shown as '?').
class Writer
{
public:
    explicit Writer(Display* d) : d_(d)
    {
        char** missing = nullptr;
        int missingCount = 0;
        char* fallback = nullptr;
        // The list of missing character sets is only freed, not treated as failure: a font set
        // that lacks some of them is still used.
        set_ = XCreateFontSet(d, "-*-*-medium-r-normal--*-120-*-*-*-*-*-*,fixed", &missing, &missingCount,
                              &fallback);
        if (missing)
            XFreeStringList(missing);
        if (set_)
        {
            const XFontSetExtents* extents = XExtentsOfFontSet(set_);
            // The logical extent's y is measured from the baseline and is negative above it, hence
            // the sign change.
            ascent_ = -extents->max_logical_extent.y;
            height_ = extents->max_logical_extent.height;
        }
        else if ((font_ = XLoadQueryFont(d, "fixed")))
        {
            ascent_ = font_->ascent;
            height_ = font_->ascent + font_->descent;
        }
    }
    ~Writer()
    {
        if (set_)
            XFreeFontSet(d_, set_);
        if (font_)
            XFreeFont(d_, font_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The single-byte font is loaded only when no font set could be made, so at most one of the
    // two is set. Width and Draw take the font for granted when there is no set, so they may be
    // called only after this has answered true.
    bool Ready() const { return set_ || font_; }
    int Ascent() const { return ascent_; }
    // Two pixels are added between lines; the total also keeps the division by the line height in
    // Show above zero.
    int LineHeight() const { return height_ + 2; }

    int Width(const std::string& text) const
    {
        if (set_)
            return Xutf8TextEscapement(set_, text.data(), int(text.size()));
        const std::string latin = Latin1(text);
        return XTextWidth(font_, latin.data(), int(latin.size()));
    }

    void Draw(::Window w, GC gc, int x, int y, const std::string& text) const
    {
        if (set_)
            Xutf8DrawString(d_, w, set_, gc, x, y, text.data(), int(text.size()));
        else
        {
            const std::string latin = Latin1(text);
            XDrawString(d_, w, gc, x, y, latin.data(), int(latin.size()));
        }
    }

private:
    // Converts for the single-byte font. "é" (C3 A9) gives (3 << 6) | 0x29 = 0xE9 and is kept; "Č"
    // (C4 8C) gives 0x10C, beyond Latin-1, and becomes '?'. A longer sequence becomes one '?' for
    // the whole character, as its continuation bytes are skipped.
    static std::string Latin1(const std::string& utf8)
    {
        std::string out;
        for (size_t i = 0; i < utf8.size();)
        {
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80)
            {
                out += char(c);
                ++i;
            }
            else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size())
            {
                const unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
                out += cp < 0x100 ? char(cp) : '?';
                i += 2;
            }
            else
            {
                out += '?';
                ++i;
                while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
                    ++i;
            }
        }
        return out;
    }

    Display* d_;
    XFontSet set_ = nullptr;
    XFontStruct* font_ = nullptr;
    int ascent_ = 0;
    int height_ = 0;
};

unsigned long Pixel(Display* d, unsigned long rgb)
{
    // X colour channels have 16 bits; times 257 spreads a byte over the full range, so 0xFF
    // becomes 0xFFFF and 0x38 becomes 0x3838.
    XColor c{};
    c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    // When the colormap has no room, the colour becomes white or black by the sum of its channels.
    // The text (621) and the button's border (404) turn white, the background (163) and the button
    // (306) black, so the box stays readable.
    if (!XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c))
        return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) > 384
                   ? WhitePixel(d, DefaultScreen(d))
                   : BlackPixel(d, DefaultScreen(d));
    return c.pixel;
}

// Where the box goes: centred over the parent window when there is one on
// the screen, else on the screen; always wholly on the screen.
void Place(Display* d, unsigned long parent, int w, int h, int& x, int& y)
{
    const int sw = DisplayWidth(d, DefaultScreen(d));
    const int sh = DisplayHeight(d, DefaultScreen(d));
    int cx = sw / 2, cy = sh / 2;
    XWindowAttributes a;
    if (parent && XGetWindowAttributes(d, parent, &a) && a.map_state == IsViewable)
    {
        int px = 0, py = 0;
        ::Window child;
        // A window's own position is relative to its parent, which may be a window manager's
        // frame, so the corner is translated to root coordinates.
        if (XTranslateCoordinates(d, parent, DefaultRootWindow(d), 0, 0, &px, &py, &child))
        {
            cx = px + a.width / 2;
            cy = py + a.height / 2;
        }
    }
    // On a screen 1920 wide, a box of 300 centred at 1900 would start at 1750 and is moved to
    // 1620. The inner max keeps the upper bound from falling below 0, which std::clamp does not
    // allow.
    x = std::clamp(cx - w / 2, 0, std::max(0, sw - w));
    y = std::clamp(cy - h / 2, 0, std::max(0, sh - h));
}

void SetProperties(Display* d, ::Window w, const std::string& title, unsigned long parent, int x, int y,
                   int width, int height)
{
    XSizeHints* size = XAllocSizeHints();
    // The position flags ask the window manager to keep the place computed by Place; equal minimum
    // and maximum sizes make the box not resizable.
    size->flags = USPosition | PPosition | PMinSize | PMaxSize;
    size->x = x;
    size->y = y;
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
    XClassHint* classHint = XAllocClassHint();
    classHint->res_name = const_cast<char*>("velmora-message");
    classHint->res_class = const_cast<char*>("VelmoraMessage");
    Xutf8SetWMProperties(d, w, title.c_str(), title.c_str(), nullptr, 0, size, nullptr, classHint);
    XFree(size);
    // Frees only the structure; its two names are string literals, which Xlib reads but does not
    // change.
    XFree(classHint);

    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Xlib takes 32-bit property data as an array of long, whatever the size of long, and an Atom
    // is an unsigned long, so its address can be passed as it is.
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    if (parent)
        XSetTransientForHint(d, w, parent);
}

} // namespace

X11MessageBox::Result X11MessageBox::Show(const std::string& title, const std::string& text, MessageKind,
                                          unsigned long parent)
{
    // The locale must be set before Writer makes its font set, which depends on it, and the
    // handlers before the first request that could fail.
    UseUtf8Locale();
    XSetIOErrorHandler(&OnConnectionLost);
    XSetErrorHandler(&IgnoreError);
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return Result::CannotShow;
    Writer writer(d);
    if (!writer.Ready())
    {
        XCloseDisplay(d);
        return Result::CannotShow;
    }

    const int screen = DefaultScreen(d);
    const int sw = DisplayWidth(d, screen);
    const int sh = DisplayHeight(d, screen);
    // Leaves room for the margin and the padding on both sides: a screen 400 wide gives 400 - 64 -
    // 32 = 304 pixels. The lower bound of 1 keeps the limit positive on a tiny screen.
    const int maxText = std::max(1, std::min(MAX_TEXT_WIDTH, sw - 2 * kScreenMargin - 2 * kPadding));
    std::vector<std::string> lines =
        BoxText::Wrap(text, maxText, [&writer](const std::string& s) { return writer.Width(s); });
    const int lineHeight = writer.LineHeight();
    // The three paddings lie above the text, between text and button, and below the button. A
    // height of 768 leaves 628 pixels, which is 34 lines of 18.
    const int roomForLines = sh - 2 * kScreenMargin - 3 * kPadding - kButtonHeight;
    BoxText::Limit(lines, size_t(std::max(1, roomForLines / lineHeight)));

    int textWidth = 0;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, writer.Width(line));
    // Text 100 pixels wide needs 132 and gets the minimum of 240; the screen's width is the last
    // word.
    const int width =
        std::min(std::max({textWidth + 2 * kPadding, kButtonWidth + 2 * kPadding, kMinWidth}), sw);
    const int height = kPadding + int(lines.size()) * lineHeight + kPadding + kButtonHeight + kPadding;
    int x = 0, y = 0;
    Place(d, parent, width, height, x, y);

    const unsigned long background = Pixel(d, kBackground);
    const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height),
                                           0, background, background);
    SetProperties(d, w, title, parent, x, y, width, height);
    // Without this protocol the window manager's close button would cut the connection instead of
    // sending a message, and the process would end in OnConnectionLost.
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    // Selected before the window is mapped, so that the first MapNotify and Expose are not missed.
    XSelectInput(d, w,
                 ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);

    GC gc = XCreateGC(d, w, 0, nullptr);
    const unsigned long textPixel = Pixel(d, kText);
    const unsigned long buttonPixel = Pixel(d, kButton);
    const unsigned long borderPixel = Pixel(d, kButtonBorder);
    const int buttonX = (width - kButtonWidth) / 2;
    const int buttonY = height - kPadding - kButtonHeight;

    XMapRaised(d, w);
    bool done = false;
    bool pressedOnButton = false;
    auto onButton = [&](int px, int py)
    { return px >= buttonX && px < buttonX + kButtonWidth && py >= buttonY && py < buttonY + kButtonHeight; };
    while (!done)
    {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type)
        {
        case MapNotify:
            // X refuses focus to a window that is not viewable, so the request waits for the map
            // event.
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
            break;
        case Expose:
            // Exposed areas come as a series with a falling count; the whole box is painted once,
            // at the last of them.
            if (e.xexpose.count != 0)
                break;
            XSetForeground(d, gc, textPixel);
            // Text is placed by its baseline, so the ascent is added to the top of each line.
            for (size_t i = 0; i < lines.size(); ++i)
                writer.Draw(w, gc, kPadding, kPadding + writer.Ascent() + int(i) * lineHeight, lines[i]);
            XSetForeground(d, gc, buttonPixel);
            XFillRectangle(d, w, gc, buttonX, buttonY, kButtonWidth, kButtonHeight);
            XSetForeground(d, gc, borderPixel);
            // XDrawRectangle covers one pixel more than the size it is given, hence the - 1 to
            // keep the border on the button's edge.
            XDrawRectangle(d, w, gc, buttonX, buttonY, kButtonWidth - 1, kButtonHeight - 1);
            XSetForeground(d, gc, textPixel);
            writer.Draw(w, gc, buttonX + (kButtonWidth - writer.Width("OK")) / 2,
                        buttonY + (kButtonHeight - lineHeight) / 2 + writer.Ascent() + 1, "OK");
            break;
        case KeyPress:
        {
            // Index 0 is the key without modifiers, so Shift with Enter closes the box as well.
            const KeySym key = XLookupKeysym(&e.xkey, 0);
            done = key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
            break;
        }
        case ButtonPress:
            // A click counts only when both press and release fall on the button; dragging off
            // before letting go cancels it.
            pressedOnButton = e.xbutton.button == Button1 && onButton(e.xbutton.x, e.xbutton.y);
            break;
        case ButtonRelease:
            done = pressedOnButton && e.xbutton.button == Button1 && onButton(e.xbutton.x, e.xbutton.y);
            break;
        case ClientMessage:
            done = static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow;
            break;
        default:
            break;
        }
    }
    XFreeGC(d, gc);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return Result::Dismissed;
}

} // namespace platform::os
