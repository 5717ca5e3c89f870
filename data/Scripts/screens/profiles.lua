-- The profiles: a list of the players, a field for a new name, and buttons
-- to create, choose and delete a profile. Choosing one goes on to the menu.

local Profiles = Class(Screen)

local ROWS = 5 -- the rows the list shows at once; the arrows scroll it
local MAX_NAME = 16 -- the most letters a name may have
local KEY_UP, KEY_DOWN = 38, 40

function Profiles:init(screen)
    Screen.init(self, screen, "profiles")
    self:Background()
    self:Frame(SCR_H / 2)
    UI.Title(screen, "PROFILES_TITLE", SCR_W / 2, 175)

    UI.Text(screen, "PROFILES_NEW_NAME", SCR_W / 2 - 120, 452, { scale = 0.52, story = true })
    self.list = UI.ListBox(screen, "profiles_list", SCR_W / 2 - 120, 330, 340, 210, FONT_STORY)
    self.list:SetName("profiles_list")
    -- Beside the list, and on the arrow keys: one row up or down.
    self.up = UI.Arrow(screen, self, "profiles_up", "ArrowUp", SCR_W / 2 + 95, 247, "OnScrollUp", KEY_UP)
    self.down = UI.Arrow(screen, self, "profiles_down", "ArrowDown", SCR_W / 2 + 95, 413, "OnScrollDown", KEY_DOWN)
    self.field = UI.TextField(screen, self, "profiles_name", SCR_W / 2 - 120, 490, "OnCreate", MAX_NAME)
    self.status = UI.Text(screen, "", SCR_W / 2, 560, { literal = true, scale = 0.56, color = "0xFFFFB0A0" })

    UI.Button(screen, self, "profiles_create", "BUTTON_CREATE", SCR_W / 2 + 205, 490, "OnCreate", true)
    UI.Button(screen, self, "profiles_choose", "BUTTON_CHOOSE", SCR_W / 2 + 205, 260, "OnChoose", true)
    UI.Button(screen, self, "profiles_delete", "BUTTON_DELETE", SCR_W / 2 + 205, 320, "OnDelete", true)
    self.back = UI.Button(screen, self, "profiles_back", "BUTTON_BACK", SCR_W / 2 + 205, 380, "OnBack", true)

    -- The current player's row is selected, and scrolled into sight.
    self.selected = Progress.PlayerName()
    self.first = math.max(0, self:IndexOf(self.selected) - ROWS + 1)
    self:Fill()
end

-- The index in the profile list of the player of that name, or -1.
function Profiles:IndexOf(name)
    local players = GM:GetPlayers()
    for i = 0, players:size() - 1 do
        if players:get(i).name == name then
            return i
        end
    end
    return -1
end

-- The rows in sight again, from self.first on, with the selected player's row
-- selected; each row shows the player's name and, in colour, the levels open
-- to them. Each row in sight is traced.
function Profiles:Fill()
    self.list:RemoveAllItems()
    self.rowNames = {}
    local players = GM:GetPlayers()
    local count = players:size()
    self.first = math.max(0, math.min(self.first, count - ROWS))
    local last = math.min(count, self.first + ROWS) - 1
    local top = self.list:GetScrY() - 105
    for i = self.first, last do
        local player = players:get(i)
        local name = player.name
        local row = string.format(GetString("PROFILES_ROW"), name, Progress.LevelReachedOf(player), #LEVELS)
        self.rowNames[row] = name
        self.list:AddItem(row, i)
        if name == self.selected then
            self.list:SetSelectedPos(i - self.first)
        end
        local y = top + (i - self.first) * self.list:GetLineHeight()
        Trace.Rect("profiles", "row:" .. name, self.list:GetScrX() - 170, y, self.list:GetScrX() + 170,
            y + self.list:GetLineHeight())
    end
    self.up:SetEnabled(self.first > 0)
    self.down:SetEnabled(last < count - 1)
    self.back:SetVisible(Progress.PlayerName() ~= nil)
    Trace.Event("profiles", "count", count)
    Trace.Event("profiles", "rows", self.first, last, count)
end

function Profiles:OnScrollUp()
    self.first = self.first - 1
    self:Fill()
end

function Profiles:OnScrollDown()
    self.first = self.first + 1
    self:Fill()
end

function Profiles:Say(key)
    self.status:SetText(key == "" and "" or GetString(key))
    self.saying = key
    if key ~= "" then
        Trace.Event("profiles", "said", key)
    end
end

-- A name as typed, without the spaces before and after it.
local function Trimmed(text)
    return text:match("^%s*(.-)%s*$")
end

-- The letters of a UTF-8 text (every byte but the continuation bytes).
local function Letters(text)
    return select(2, text:gsub("[^\128-\191]", ""))
end

function Profiles:OnCreate()
    local name = Trimmed(self.field:GetText())
    self.field:SetText(name)
    if name == "" then
        self:Say("PROFILES_NAME_EMPTY")
        return
    end
    if GM:GetPlayer(name) then
        self:Say("PROFILES_NAME_TAKEN")
        return
    end
    if not GM:AddPlayer(name) then
        self:Say("PROFILES_NAME_BAD")
        return
    end
    GM:SetCurrPlayer(name)
    if GM:SavePlayers() then
        Trace.Event("profile", "created", name)
    else
        Progress.TraceSave("created", false, name)
    end
    Progress.TraceProfile("chosen")
    self.field:SetText("")
    self:Say("")
    self.selected = name
    self:Fill()
    Game.Show("menu")
end

-- The profile of the selected row, or "".
function Profiles:Selected()
    return self.selected or ""
end

function Profiles:OnListboxClicked(first, second)
    local name = self.rowNames[self.list:GetSelectedName()]
    if name then
        self.selected = name
    end
    Trace.Event("profiles", "clicked", self:Selected())
end

function Profiles:OnChoose()
    local name = self:Selected()
    if name == "" then
        self:Say("PROFILES_PICK_ONE")
        return
    end
    GM:SetCurrPlayer(name)
    Progress.TraceSave("chosen", GM:SavePlayers())
    Game.Show("menu")
end

-- Deleting asks first; the screen waits meanwhile.
function Profiles:OnDelete()
    local name = self:Selected()
    if name == "" then
        self:Say("PROFILES_PICK_ONE")
        return
    end
    self.deleting = name
    self.screen:Stop()
    Game.Confirm(GetString("PROFILES_CONFIRM_TITLE"), string.format(GetString("PROFILES_CONFIRM_DELETE"), name),
        "BUTTON_DELETE", self, "OnDeleteConfirmed", "OnDeleteCancelled")
end

function Profiles:OnDeleteConfirmed()
    self.screen:Go()
    local name = self.deleting
    self.deleting = nil
    GM:DeletePlayer(name)
    if GM:SavePlayers() then
        Trace.Event("profile", "deleted", name)
    else
        Progress.TraceSave("deleted", false, name)
    end
    if self.selected == name then
        self.selected = Progress.PlayerName()
    end
    self:Fill()
end

function Profiles:OnDeleteCancelled()
    self.screen:Go()
    self.deleting = nil
end

function Profiles:OnBack()
    Game.Show("menu")
end

function Profiles:Update(dt)
    -- Enter in the name field creates the profile (the field's action); Escape goes back.
    if Input_GetKeyState(HGEK_ESCAPE) and Progress.PlayerName() and not self.leaving then
        self.leaving = true
        self:OnBack()
    end
    -- The field takes no more letters at the limit: the player is told why.
    local full = Letters(self.field:GetText()) >= MAX_NAME
    if full ~= self.full then
        self.full = full
        if full then
            self:Say("PROFILES_NAME_LONG")
        elseif self.saying == "PROFILES_NAME_LONG" then
            self:Say("")
        end
    end
end

-- The program makes the screen's object through this function.
function ProfilesScreen(screen)
    return Profiles.new(screen)
end
