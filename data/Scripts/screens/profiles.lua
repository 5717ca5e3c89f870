-- The profiles: a list of the players, a field for a new name, and buttons
-- to create, choose and delete a profile. Choosing one goes on to the menu.

local Profiles = Class(Screen)

function Profiles:init(screen)
    Screen.init(self, screen, "profiles")
    self:Background()
    self:Frame(SCR_H / 2)
    UI.Title(screen, "PROFILES_TITLE", SCR_W / 2, 175)

    UI.Text(screen, "PROFILES_NEW_NAME", SCR_W / 2 - 120, 452, { scale = 0.56, story = true })
    self.list = UI.ListBox(screen, "profiles_list", SCR_W / 2 - 120, 330, 340, 210, FONT_STORY)
    self.list:SetName("profiles_list")
    self.field = UI.TextField(screen, self, "profiles_name", SCR_W / 2 - 120, 490, "OnCreate")
    self.status = UI.Text(screen, "", SCR_W / 2, 560, { literal = true, scale = 0.56, color = "0xFFFFB0A0" })

    UI.Button(screen, self, "profiles_create", "BUTTON_CREATE", SCR_W / 2 + 190, 490, "OnCreate", true)
    UI.Button(screen, self, "profiles_choose", "BUTTON_CHOOSE", SCR_W / 2 + 190, 260, "OnChoose", true)
    UI.Button(screen, self, "profiles_delete", "BUTTON_DELETE", SCR_W / 2 + 190, 320, "OnDelete", true)
    self.back = UI.Button(screen, self, "profiles_back", "BUTTON_BACK", SCR_W / 2 + 190, 380, "OnBack", true)
    self:Fill()
end

-- The list again, with the current profile selected; each row shows the
-- player's name and, in colour, the levels open to them. Each row is traced.
function Profiles:Fill()
    self.list:RemoveAllItems()
    self.rowNames = {}
    local players = GM:GetPlayers()
    local current = Progress.PlayerName()
    local top = self.list:GetScrY() - 105
    for i = 0, players:size() - 1 do
        local player = players:get(i)
        local name = player.name
        local row = string.format(GetString("PROFILES_ROW"), name, Progress.LevelReachedOf(player), #LEVELS)
        self.rowNames[row] = name
        self.list:AddItem(row, i)
        if name == current then
            self.list:SetSelectedPos(i)
        end
        local y = top + i * self.list:GetLineHeight()
        Trace.Rect("profiles", "row:" .. name, self.list:GetScrX() - 170, y, self.list:GetScrX() + 170,
            y + self.list:GetLineHeight())
    end
    self.back:SetVisible(current ~= nil)
    Trace.Event("profiles", "count", players:size())
end

function Profiles:Say(key)
    self.status:SetText(key == "" and "" or GetString(key))
end

function Profiles:OnCreate()
    local name = self.field:GetText()
    if name == "" then
        self:Say("PROFILES_NAME_EMPTY")
        return
    end
    if GM:GetPlayer(name) then
        self:Say("PROFILES_NAME_TAKEN")
        return
    end
    GM:AddPlayer(name)
    GM:SetCurrPlayer(name)
    if GM:SavePlayers() then
        Trace.Event("profile", "created", name)
    else
        Progress.TraceSave("created", false, name)
    end
    Progress.TraceProfile("chosen")
    self.field:SetText("")
    self:Say("")
    self:Fill()
    Game.Show("menu")
end

-- The profile of the selected row, or "".
function Profiles:Selected()
    return self.rowNames[self.list:GetSelectedName()] or ""
end

function Profiles:OnListboxClicked(first, second)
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

function Profiles:OnDelete()
    local name = self:Selected()
    if name == "" then
        self:Say("PROFILES_PICK_ONE")
        return
    end
    GM:DeletePlayer(name)
    if GM:SavePlayers() then
        Trace.Event("profile", "deleted", name)
    else
        Progress.TraceSave("deleted", false, name)
    end
    self:Fill()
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
end

-- The program makes the screen's object through this function.
function ProfilesScreen(screen)
    return Profiles.new(screen)
end
