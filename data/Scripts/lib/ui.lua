-- Builders for the pieces every screen is made of: pictures, texts, buttons,
-- and the other controls, each attached to its screen and traced with its
-- rectangle (see lib/trace.lua).

UI = {}

-- A picture of a texture file, centred at (x, y), as an animation entity of the screen.
function UI.Picture(screen, texture, x, y, z)
    local picture = screen:CreateAnimation(texture)
    picture:SetXY(x, y)
    picture:SetZ(z or 0)
    return picture
end

-- A text from the string table (or, with literal, as given) centred at (x, y).
-- Options: font, scale, color, z, align, box = { w, h }, story (in the story font).
function UI.Text(screen, key, x, y, options)
    options = options or {}
    local font = options.font or FONT_TEXT
    local text
    if options.literal then
        text = CreateTextEntityWOLocalization(font, key)
    else
        text = CreateTextEntity(font, key)
    end
    if options.story then
        UI.StoryFont(text)
    end
    text:AttachTo(screen)
    text:SetXY(x, y)
    text:SetZ(options.z or 2)
    text:SetScale(options.scale or 0.75)
    text:SetColor(options.color or "0xFFF4EAD2")
    if options.align then
        text:SetTextAlignment(options.align)
    end
    if options.box then
        text:SetBorderSize(options.box[1], options.box[2])
    end
    return text
end

function UI.Title(screen, key, x, y)
    return UI.Text(screen, key, x, y, { font = FONT_TITLE, scale = 0.9, color = "0xFFE6C45A" })
end

-- A button of the sprites <sprites>Up, <sprites>Over and <sprites>Down, placed
-- on the screen, that calls `owner`'s method `onClick` with the click sound.
local function PlacedButton(screen, owner, name, sprites, x, y, onClick, overScale)
    local button = CreateButton(sprites .. "Up", sprites .. "Over", sprites .. "Down", name, screen)
    button:AttachTo(screen)
    button:SetXY(x, y)
    button:SetZ(3)
    button:SetActionSound("click")
    button:SetAction(onClick, owner)
    button:SetMouseOverScale(overScale)
    return button
end

-- A push button with a caption from the string table. `onClick` names a
-- method of `owner` (called on release over the button); hover and press
-- reach the screen's listener methods.
function UI.Button(screen, owner, name, key, x, y, onClick, small)
    local button = PlacedButton(screen, owner, name, small and "ButtonSmall" or "Button", x, y, onClick, 1.04)
    local caption = button:GetCaption()
    caption:SetFont(FONT_TITLE)
    caption:SetScale(small and 0.36 or 0.46)
    caption:SetColor("0xFFF4EAD2")
    caption:SetHighlightColor("0xFFFFE9A0")
    button:SetTitle(GetString(key))
    local w, h = small and 150 or 280, small and 44 or 60
    Trace.EntityRect(screen:GetName(), name, button, w, h)
    return button
end

-- A small round button with an arrow: the sprites <sprites>Up, <sprites>Over and
-- <sprites>Down of the resource script; `key` (a key code) presses it too.
function UI.Arrow(screen, owner, name, sprites, x, y, onClick, key)
    local button = PlacedButton(screen, owner, name, sprites, x, y, onClick, 1.08)
    button:SetKeyEquivalent(key)
    Trace.EntityRect(screen:GetName(), name, button, 44, 44)
    return button
end

-- A slider from 0 to 1.
function UI.Slider(screen, owner, name, x, y, value, onChange)
    local slider = CreateSlider()
    slider:AttachTo(screen)
    slider:SetRect(0, 0, 300, 24)
    slider:SetXY(x, y)
    slider:SetZ(3)
    slider:SetBackgroundTexture("data/Textures/ui/slider_bg.png")
    slider:SetFillTexture("data/Textures/ui/slider_fill.png")
    slider:SetKnobTexture("data/Textures/ui/slider_knob.png")
    slider:SetKnobSize(36)
    slider:SetContinuous(true)
    slider:SetValue(value)
    slider:SetAction(onChange, owner)
    slider:SetName(name)
    Trace.Rect(screen:GetName(), name, x - 150, y - 12, x + 150, y + 12)
    return slider
end

function UI.CheckBox(screen, owner, name, x, y, on, onClick)
    local box = CreateCheckBox()
    box:AttachTo(screen)
    box:SetRect(0, 0, 40, 40)
    box:SetXY(x, y)
    box:SetZ(3)
    box:SetOnTexture("data/Textures/ui/check_on.png")
    box:SetOffTexture("data/Textures/ui/check_off.png")
    box:SetState(on and 1 or 0)
    box:SetActionSound("click")
    box:SetAction(onClick, owner)
    box:SetName(name)
    Trace.EntityRect(screen:GetName(), name, box, 40, 40)
    return box
end

-- A one-line text input of at most `maxLength` letters; Enter calls `onEnter` of the owner.
function UI.TextField(screen, owner, name, x, y, onEnter, maxLength)
    UI.Picture(screen, "data/Textures/ui/field.png", x, y, 2)
    local field = CreateTextField()
    field:AttachTo(screen)
    field:SetAttribute("Font name", FONT_TEXT)
    field:SetRect(0, 0, 330, 44)
    field:SetXY(x, y)
    field:SetZ(3)
    field:SetScale(0.85)
    field:SetColor("0xFF2A1A10")
    field:SetMaxLength(maxLength or -1)
    field:SetAcceptsEuropeanCharacters(true)
    field:SetAcceptsCyrillicCharacters(true)
    field:SetEditable(true)
    field:SetAction(onEnter, owner)
    field:SetName(name)
    Trace.EntityRect(screen:GetName(), name, field, 330, 44)
    return field
end

-- The story font is the body font read with colour tags ("^[color:RGB:r, g, b]",
-- "^0" back to the font's colour). The cache keeps one font per file, made the
-- way it is first asked for: this file is only ever asked for with tags, by a
-- text that shows it, before a list box draws its rows with it.
function UI.StoryFont(text)
    text:SetFont(FONT_STORY, true)
end

-- A list box; a click on a row reaches the screen's OnListboxClicked. Its rows
-- may carry colour tags when its font is the story font.
function UI.ListBox(screen, name, x, y, w, h, font)
    UI.Picture(screen, "data/Textures/ui/list_bg.png", x, y, 2)
    local list = CreateListBoxEntityEx(name, screen)
    list:AttachTo(screen)
    list:SetRectSize(w, h)
    list:SetXY(x, y)
    list:SetZ(3)
    list:SetFont(font or FONT_TEXT)
    list:SetLineHeight(36)
    list:SetColor("0xFFF4EAD2")
    list:SetSelectSprite(GetAnimation("ListSelect"))
    list:SetDisplaySelectionUnderText(true)
    return list
end
