/*
 * Builds the pages of the main menu in code: the three opening cards, the online and practice
 * choices, the rooms, the missions, the top bar with its side pages, and the loading cover. The
 * Build functions create elements under the parent they are given and leave links to them in
 * MenuMgr, while the moving parts go to action components on the shared actions object. Clicks
 * travel back as a small index to MenuMgr::Instance, except for the computer's level, which
 * changes the manager directly. Pages opened later are built hidden, and sliding parts start
 * outside the canvas.
 */
#include "game/scenes/menu_panels.h"

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "game/scenes/menu_ui.h"
#include "game/scenes/settings_page.h"
#include "game/scenes/side_pages.h"
#include "game/screens/loading_mgr.h"
#include "game/screens/menu_actions.h"
#include "game/screens/menu_mgr.h"
#include "game/screens/mission_list.h"
#include "game/screens/room_info.h"
#include "game/screens/top_menu.h"
#include "game/screens/top_my_info.h"
#include "game/sound/game_sound.h"
#include "game/uimotion/shake_icon.h"

using namespace engine;
using namespace menuui;

namespace menupanels {

namespace {

// Shared between levels of the menu: the online blue also marks the normal mode buttons, and the
// practice green the one-player ones.
const Color kOnline = Color::Bytes(64, 140, 230);
const Color kMission = Color::Bytes(240, 150, 40);
const Color kPractice = Color::Bytes(70, 185, 110);
const Color kWhiteBall = Color::Bytes(248, 246, 240);
const Color kYellowBall = Color::Bytes(255, 205, 40);
const Color kRedBall = Color::Bytes(220, 30, 30);

// A stretched panel of the menu (one of m_menu), hidden until shown.
RectTransform* MenuPage(const std::string& name, Transform* parent) {
    RectTransform* rt = Fill(name, parent);
    rt->gameObject().SetActive(false);
    return rt;
}

// A tall choice button: coloured panel, title, a line under it and a few balls.
Button* ChoiceButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color colour,
                     const std::string& title, const std::string& sub, int balls, int titleSize = 64) {
    // The shadow is a sibling made first, so it lies behind the button. It does not follow if the
    // button alone is moved or hidden; move the parent of both instead, as the callers here do.
    Image* shadow = Sliced(name + " shadow", parent, pos + Vector2{10, -14}, size + Vector2{8, 8},
                           "image/ui/panel", 36, Color{0, 0, 0, 0.45f});
    (void)shadow;
    Button* b = Btn(name, parent, pos, size, "", "image/ui/button_white");
    auto* img = b->gameObject().GetComponent<Image>();
    // The button picture is white, so tinting it gives the card its colour.
    img->color = colour;
    Transform* t = &b->transform();
    // Leaves a border of 20 at the sides and the foot and 60 at the top, where the title overlaps
    // the edge.
    Sliced("Inner", t, {0, -20}, size - Vector2{40, 80}, "image/ui/panel", 30, Color{0, 0, 0, 0.22f});
    Caption("Title", t, {0, size.y / 2 - 80}, {size.x - 40, 90}, title, titleSize);
    Caption("Sub", t, {0, -size.y / 2 + 70}, {size.x - 60, 80}, sub, 30, TextAnchor::MiddleCenter,
            Color{1, 1, 1, 0.85f});
    // Balls are taken from the front: two are white and yellow, a third adds a red. With four
    // entries, balls must be between 1 and 4.
    const Color pics[4] = {kWhiteBall, kYellowBall, kRedBall, kRedBall};
    // Four balls take smaller ones, so the row stays inside the card's inner panel.
    const float r = std::min(std::min(size.x, size.y) * 0.2f, (size.x - 140) / ((balls - 1) * 1.25f + 1));
    // r is a ball's full width, and n balls 1.25 r apart make a row of ((n - 1) * 1.25 + 1) * r.
    // On a 500 x 720 card two balls keep the first limit, 100; four would be too wide, so they
    // shrink to 360 / 4.75, about 76.
    for (int k = 0; k < balls; ++k) {
        // Centres the row on the card: three balls stand at -1.25 r, 0 and 1.25 r. Below, odd ones
        // are set 0.6 r lower than even ones, which gives the zigzag.
        const float x = (k - (balls - 1) / 2.0f) * r * 1.25f;
        const float y = (k % 2 ? -r * 0.35f : r * 0.25f) - 10;
        Picture("Glow", t, {x, y}, {r * 1.6f, r * 1.6f}, "image/fx/glow", Color{1, 1, 1, 0.25f});
        Picture("Ball", t, {x, y}, {r, r}, "image/ui/ball", pics[k]);
    }
    return b;
}

// One half of a two-way choice: a heading and two choice buttons under it.
RectTransform* Half(const std::string& name, Transform* parent, float x, const std::string& heading) {
    // Everything belonging to the half, shadows included, hangs from this node, so an action can
    // slide it as one piece. The x given by the caller is its waiting place, not where it is
    // finally seen.
    RectTransform* half = Node(name, parent, {x, -30}, {1080, 700});
    Panel("Back", &half->transform(), {}, {1080, 700}, "image/ui/panel", Color{0.75f, 0.85f, 0.95f, 0.55f});
    Caption("Heading", &half->transform(), {0, 290}, {1000, 80}, heading, 56, TextAnchor::MiddleCenter,
            kGold);
    return half;
}

// A room card; the whole card is its button.
RoomInfo* RoomCard(Transform* parent, int r, Vector2 pos) {
    // r is used unchecked as an index here, so it must be 0 to 4. The same number becomes
    // m_iRoomNum and the argument of the click.
    static const Color kTiers[5] = {Color::Bytes(90, 160, 90), Color::Bytes(70, 130, 200),
                                    Color::Bytes(150, 90, 200), Color::Bytes(210, 110, 50),
                                    Color::Bytes(200, 160, 40)};
    Button* b =
        Btn("Room" + std::to_string(r), parent, pos, {420, 640}, "", "image/ui/button_white", 40, {0, 0.5f});
    b->gameObject().GetComponent<Image>()->color = kTiers[r];
    b->onClick.Subscribe([r] {
        if (MenuMgr::Instance) MenuMgr::Instance->ClickSubMenuSelect(r);
    });
    Transform* t = &b->transform();
    Sliced("Inner", t, {0, -40}, {380, 520}, "image/ui/panel", 30, Color{0, 0, 0, 0.3f});
    // One star more than the room's number, centred: room 0 has a single star at 0, room 2 has
    // three at -44, 0 and 44.
    for (int k = 0; k <= r; ++k) Picture("Star", t, {(k - r / 2.0f) * 44, 150}, {40, 40}, "image/ui/coin");
    auto* info = b->gameObject().AddComponent<RoomInfo>();
    info->m_iRoomNum = r;
    // The texts start empty and are told apart only by position: name, level, rules, players. Keep
    // the order when adding one.
    info->m_txt = {Label("Name", t, {0, 250}, {400, 70}, "", 50),
                   Label("Level", t, {0, 90}, {380, 50}, "", 32, TextAnchor::MiddleCenter, kGold),
                   Label("Rules", t, {0, -40}, {360, 190}, "", 30),
                   Label("Players", t, {0, -245}, {380, 50}, "", 32, TextAnchor::MiddleCenter,
                         Color::Bytes(140, 240, 160))};
    Picture("Dot", t, {-150, -245}, {24, 24}, "image/ui/ball", Color::Bytes(120, 255, 140));
    return info;
}

}  // namespace

// The one page of m_menu that is not hidden on building, as it uses Fill and not MenuPage. A
// card's index is its slot in m_Menu and also what ClickTopMenu receives: 0 online, 1 missions, 2
// practice.
void BuildMainCards(MenuMgr& menu, Transform* panel, GameObject* actions) {
    RectTransform* page = Fill("Main", panel);
    menu.m_menu[MenuSelect::Main] = &page->gameObject();
    auto* motion = actions->AddComponent<MainMenuAction>();
    struct Card {
        const char* name;
        const char* title;
        const char* sub;
        Color colour;
        float x;
        int balls;
    };
    // The x values are starting places. At 1871 a side card's inner edge is 1621 from the centre,
    // beyond the 1200 where a 2400 wide canvas ends.
    const Card cards[3] = {{"Online", "MENU_ONLINE", "MENU_ONLINE_SUB", kOnline, 0, 2},
                           {"Mission", "MENU_MISSION", "MENU_MISSION_SUB", kMission, -1871, 3},
                           {"Practice", "MENU_PRACTICE", "MENU_PRACTICE_SUB", kPractice, 1871, 4}};
    // The side cards stand at +-kSide on a canvas 2400 wide: at this width they and their shadows keep
    // clear of the screen's edges.
    const Vector2 size{500, 720};
    for (int k = 0; k < 3; ++k) {
        const Card& c = cards[k];
        RectTransform* holder = Node(c.name, &page->transform(), {c.x, MainMenuAction::kY}, size);
        // The middle card starts in its final column, so a zero scale hides it where the other two
        // rely on distance.
        if (k == 0) holder->transform().SetLocalScale({0, 0, 1});
        Button* b =
            ChoiceButton("Card", &holder->transform(), {}, size, c.colour, c.title, c.sub, c.balls, 72);
        // The manager is looked up at the moment of the click and may be gone by then, in which
        // case nothing happens. The other buttons that go through MenuMgr::Instance work the same
        // way.
        b->onClick.Subscribe([k] {
            if (MenuMgr::Instance) MenuMgr::Instance->ClickTopMenu(k);
        });
        // The holder is handed over, not the button, so that the shadow moves and scales with its
        // card.
        motion->m_Menu[static_cast<size_t>(k)] = &holder->gameObject();
    }
    menu.m_mainMenu = motion;
}

// Makes two pages that follow each other: the choice of game and mode, reported through
// ClickSubMenu, and the list of rooms, reported through ClickSubMenuSelect.
void BuildOnline(MenuMgr& menu, Transform* panel, GameObject* actions) {
    RectTransform* rules = MenuPage("Multi", panel);
    menu.m_menu[MenuSelect::Multi] = &rules->gameObject();
    auto* mode = actions->AddComponent<MenuModeAction>();
    const char* headings[2] = {"THREE_BALL", "FOUR_BALL"};
    for (int h = 0; h < 2; ++h) {
        // The halves wait on opposite sides. At 2000 from the centre, a half 1080 wide has its
        // near edge at 1460, outside a canvas that ends at 1200.
        RectTransform* half = Half(h == 0 ? "ThreeBall" : "FourBall", &rules->transform(),
                                   h == 0 ? -2000.0f : 2000.0f, headings[h]);
        for (int j = 0; j < 2; ++j) {
            const int i =
                h * 2 + j;  // 0 three-ball fight, 1 three-ball normal, 2 four-ball fight, 3 four-ball normal
            Button* b = ChoiceButton(
                j == 0 ? "Fight" : "Normal", &half->transform(), {j == 0 ? -250.0f : 250.0f, -40}, {460, 540},
                j == 0 ? Color::Bytes(220, 80, 70) : kOnline, j == 0 ? "FIGHT_MODE" : "NORMAL_MODE",
                j == 0 ? "FIGHT_MODE_SUB" : "NORMAL_MODE_SUB", h == 0 ? 3 : 4, 56);
            b->onClick.Subscribe([i] {
                if (MenuMgr::Instance) MenuMgr::Instance->ClickSubMenu(i);
            });
        }
        // Slot 0 is three-ball and slot 1 four-ball, the same h that forms the upper part of the
        // click index.
        mode->m_mode[static_cast<size_t>(h)] = &half->gameObject();
    }
    menu.m_modeAction = mode;

    RectTransform* rooms = MenuPage("Level", panel);
    menu.m_menu[MenuSelect::Level] = &rooms->gameObject();
    // Heading and list sit on this inner node, so they can slide while the page itself stays
    // stretched over the screen and is only switched on or off.
    RectTransform* slide = Node("Slide", &rooms->transform(), {MenuLevelAction::kAway, 0}, {2400, 900});
    Caption("Heading", &slide->transform(), {0, 325}, {1600, 70}, "CHOOSE_ROOM", 50, TextAnchor::MiddleCenter,
            kGold);
    // Practically invisible at an alpha of 0.001; it is there to catch drags that begin in the
    // gaps between the cards. Its RectMask2D cuts off whatever is scrolled beyond the 2280 wide
    // window.
    Image* view = Picture("Viewport", &slide->transform(), {0, -60}, {2280, 660}, "", Color{0, 0, 0, 0.001f});
    view->raycastTarget = true;
    view->gameObject().AddComponent<RectMask2D>();
    // Anchored and pivoted at the left, so position 0 shows the list from its first card. The five
    // cards end at 20 + 4 * 452 + 420 = 2248, just inside the 2280.
    RectTransform* content =
        RectTransform::Create("Content", &view->transform(), {0, 0}, {2280, 680}, {0, 0.5f}, {0, 0.5f});
    for (int r = 0; r < 5; ++r) {
        RoomInfo* card = RoomCard(&content->transform(), r, {20.0f + 452.0f * r, 0});
        // With the pivot at the left edge too, the x given above is where the card begins: card 0
        // covers 20 to 440 and card 1 starts at 472, a gap of 32.
        card->gameObject().GetComponent<RectTransform>()->pivot = {0, 0.5f};
        // Pushed in order, so that m_rooms[r] is room r.
        menu.m_rooms.push_back(card);
    }
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    auto* level = actions->AddComponent<MenuLevelAction>();
    level->m_mode = &slide->gameObject();
    level->m_contents = scroll;
    menu.m_levelAction = level;
}

// Like the online choice, but with three buttons in each half and both halves waiting on the left.
void BuildPractice(MenuMgr& menu, Transform* panel, GameObject* actions) {
    RectTransform* page = MenuPage("Practice", panel);
    menu.m_menu[MenuSelect::Practice] = &page->gameObject();
    auto* motion = actions->AddComponent<MenuPracticeAction>();
    const char* headings[2] = {"THREE_BALL", "FOUR_BALL"};
    for (int h = 0; h < 2; ++h) {
        // The pair stands 1300 apart, which leaves 220 between two panels 1080 wide. The four-ball
        // half is the nearer one, and its right edge at -1460 is still outside the canvas.
        RectTransform* half = Half(h == 0 ? "ThreeBall" : "FourBall", &page->transform(),
                                   h == 0 ? -3300.0f : -2000.0f, headings[h]);
        for (int j = 0; j < 2; ++j) {
            const int i = h * 2 + j;  // 0/2 one player, 1/3 two players
            Button* b = ChoiceButton(
                j == 0 ? "Single" : "Double", &half->transform(), {j == 0 ? -350.0f : 0.0f, -40}, {330, 540},
                j == 0 ? kPractice : Color::Bytes(40, 150, 150), j == 0 ? "ONE_PLAYER" : "TWO_PLAYERS",
                j == 0 ? "ONE_PLAYER_SUB" : "TWO_PLAYERS_SUB", h == 0 ? 3 : 4, 52);
            b->onClick.Subscribe([i] {
                if (MenuMgr::Instance) MenuMgr::Instance->ClickSubMenu2(i);
            });
        }
        // The third column. Buttons 330 wide at -350, 0 and 350 leave 20 between them.
        Button* bot =
            ChoiceButton("Computer", &half->transform(), {350, -40}, {330, 540}, Color::Bytes(150, 90, 200),
                         "VS_COMPUTER", "VS_COMPUTER_SUB", h == 0 ? 3 : 4, 44);
        // This call takes a yes or no for four-ball instead of the index the other two buttons
        // send.
        bot->onClick.Subscribe([h] {
            if (MenuMgr::Instance) MenuMgr::Instance->ClickPracticeBot(h == 1);
        });
        motion->m_mode[static_cast<size_t>(h)] = &half->gameObject();
    }
    menu.m_practiceAction = motion;
    // The computer's level, 1 to 5, stepped by a tap.
    Button* level = Btn("BotLevel", &page->transform(), {0, -455}, {560, 90}, "", "image/ui/button_white");
    level->gameObject().GetComponent<Image>()->color = Color::Bytes(150, 90, 200);
    Caption("Caption", &level->transform(), {-60, 0}, {420, 80}, "COMPUTER_LEVEL", 38,
            TextAnchor::MiddleCenter, Color::white());
    // Starts from the level the manager already holds, so that the display and the value agree
    // before the first tap.
    Text* number = Label("Level", &level->transform(), {220, 0}, {80, 80}, std::to_string(menu.m_iBotLevel),
                         44, TextAnchor::MiddleCenter, Color::white());
    // Holds the manager by reference, unlike the other buttons, so menu has to live as long as
    // this one can be tapped. The number is a child of the button and goes with it.
    level->onClick.Subscribe([&menu, number] {
        // Counts round without reaching 0 or 6: 3 gives 4, and 5 % 5 + 1 gives 1 again.
        menu.m_iBotLevel = menu.m_iBotLevel % 5 + 1;
        number->text = std::to_string(menu.m_iBotLevel);
    });
}

// Builds the frame of the mission list but no missions: the list receives a function that makes
// the item for one stage, and the items come from there.
void BuildMissions(MenuMgr& menu, Transform* panel, GameObject* actions) {
    RectTransform* page = MenuPage("Mission", panel);
    menu.m_menu[MenuSelect::Mission] = &page->gameObject();
    // Waits to the right: at 3000 its left edge is at 1800, well outside the canvas.
    RectTransform* contents = Node("Contents", &page->transform(), {3000, -30}, {2400, 900});
    Caption("Heading", &contents->transform(), {0, 320}, {1600, 70}, "MISSION_TITLE", 56,
            TextAnchor::MiddleCenter, kGold);
    Caption("Hint", &contents->transform(), {0, -380}, {1800, 50}, "MISSION_HINT", 30,
            TextAnchor::MiddleCenter, kDim);
    Image* view =
        Picture("Viewport", &contents->transform(), {0, -10}, {2400, 680}, "", Color{0, 0, 0, 0.001f});
    // As in the room list, the nearly clear picture is what takes the drags between items.
    view->raycastTarget = true;
    view->gameObject().AddComponent<RectMask2D>();
    RectTransform* content =
        RectTransform::Create("Content", &view->transform(), {0, 0}, {2400, 600}, {0, 0.5f}, {0, 0.5f});
    // Stays inactive until the scroll, the list and the item function below are in place, and is
    // switched on again after that.
    content->gameObject().SetActive(false);
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    scroll->decelerationRate = 0.05f;

    auto* list = view->gameObject().AddComponent<MissionScorll>();
    list->m_scroll = scroll;
    list->m_content = content;
    // Captures nothing, so it stays valid after this function has returned. An item is made at (0,
    // 0) of the parent with anchor and pivot at the top left; placing it is left to the caller.
    list->m_item = [](Transform* parent, int stage) {
        RectTransform* root =
            RectTransform::Create(std::to_string(stage), parent, {0, 0}, {550, 450}, {0, 1}, {0, 1});
        // Inactive while its parts are made, so that MissionItem does not wake before its pointers
        // are set. The last step before returning switches it on.
        root->gameObject().SetActive(false);
        Transform* t = &root->transform();
        // The ball's centre, measured from the item's top left corner with y going down: halfway
        // across the 550 and 10 above the middle of the 450. The parts placed on the root share
        // that corner as anchor, so they can all be given relative to c.
        const Vector2 c{275, -215};
        auto* item = root->gameObject().AddComponent<MissionItem>();
        item->m_iIndex = stage;
        item->m_colors = {Color{0.35f, 0.4f, 0.5f, 0.35f}, Color::white(), Color::white(),
                          Color{1, 0.78f, 0.2f, 0.95f}, Color{0.45f, 0.95f, 0.55f, 0.55f}};
        // Made before the ball and so drawn behind it; 330 against 230 lets the glow show 50 all
        // round.
        item->m_shine = Picture("Shine", t, c, {330, 330}, "image/fx/glow", Color::white(), {0, 1});
        Button* b = Btn("Ball", t, c, {230, 230}, "", "image/ui/ball", 40, {0, 1});
        auto* ball = b->gameObject().GetComponent<Image>();
        // A sliced picture would keep its corners and stretch only the middle, which spoils a
        // round ball; Simple scales it as a whole.
        ball->type = Image::Type::Simple;
        item->m_ball = ball;
        item->m_btn = b;
        item->m_txt = Label("Number", &b->transform(), {0, 2}, {200, 100}, "", 64);
        // Three marks at 227, 275 and 323, centred over the ball and 150 above its middle. Their
        // objects are kept one by one, so each can be shown or hidden separately.
        for (int k = 0; k < 3; ++k)
            item->m_life.push_back(&Picture("Try", t, {c.x + (k - 1) * 48.0f, c.y + 150}, {38, 38},
                                            "image/ui/ball", kRedBall, {0, 1})
                                        ->gameObject());
        item->m_chipImg =
            Picture("Chip", t, {c.x - 80, c.y - 160}, {44, 44}, "image/ui/chip", Color::white(), {0, 1});
        item->m_txtReward = Label("Reward", t, {c.x + 20, c.y - 160}, {160, 44}, "", 34,
                                  TextAnchor::MiddleLeft, kInk, {0, 1});
        root->gameObject().SetActive(true);
        return item;
    };
    content->gameObject().SetActive(true);
    auto* mission = actions->AddComponent<MenuMission>();
    // The page and the node that slides inside it are passed separately; they are not
    // interchangeable, because only the second starts off the canvas.
    mission->m_panel = &page->gameObject();
    mission->contents = &contents->gameObject();
    mission->m_objBall = content;
    mission->m_scroll = list;
    menu.m_mission = mission;
}

// Position ties the lists together: button i in m_btnObj, page i in m_objMenu and in the manager's
// m_menuSub, and titles[i] with icons[i] mean the same thing. Adding a side page means changing
// them in step.
void BuildTopBar(MenuMgr& menu, Transform* panel) {
    RectTransform* bar = Node("TopBar", panel, {0, -80}, {2400, 160}, {0.5f, 1});
    // Stretches the bar along the top edge. With the anchors apart, the width in sizeDelta counts
    // on top of the parent's, so it has to become 0; the 2400 given at creation would make the bar
    // far too wide. The height is still a plain 160.
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->sizeDelta = {0, 160};
    Transform* t = &bar->transform();
    // Larger than the bar and raised by 10, so its foot is flush while its top edge lies 20 above
    // the screen and its rounded ends fall outside a 2400 wide canvas.
    Sliced("Back", t, {0, 10}, {2500, 180}, "image/ui/panel", 30, Color{0.03f, 0.06f, 0.1f, 0.85f});

    // The player: picture, name, level bar. The whole corner is button 4 (the profile).
    RectTransform* me = Dormant("MyInfo", t, {360, 0}, {680, 140}, {0, 0.5f});
    Button* meBtn = Btn("Me", &me->transform(), {}, {680, 140}, "", "image/ui/panel");
    meBtn->gameObject().GetComponent<Image>()->color = Color{1, 1, 1, 0.08f};
    Picture("Frame", &me->transform(), {-260, 0}, {124, 124}, "image/ui/knob", kGold);
    Image* pic = Picture("Picture", &me->transform(), {-260, 0}, {110, 110}, "image/character/pic_1");
    Text* name = Label("Name", &me->transform(), {80, 32}, {440, 56}, "", 42, TextAnchor::MiddleLeft);
    RectTransform* gageRoot = Dormant("Level", &me->transform(), {80, -30}, {440, 60});
    Text* lv =
        Label("Lv", &gageRoot->transform(), {-160, 0}, {120, 50}, "", 34, TextAnchor::MiddleLeft, kGold);
    Image* track = Sliced("Track", &gageRoot->transform(), {50, 0}, {300, 30}, "image/ui/bar_bg", 10);
    // The fill is moved, not resized, so the track has to cut off the part that lies outside it.
    track->gameObject().AddComponent<RectMask2D>();
    Image* fill = Sliced("Fill", &track->transform(), {}, {300, 30}, "image/ui/bar_fill", 10, kGold);
    fill->rectTransform()->anchorMin = fill->rectTransform()->anchorMax = {0.5f, 0.5f};
    Text* info = Label("Info", &track->transform(), {}, {300, 30}, "", 22);
    auto* gage = gageRoot->gameObject().AddComponent<MyLevelGage>();
    gage->m_fill = fill->rectTransform();
    gage->m_txt = lv;
    gage->m_txtInfo = info;
    // One full width of the track to the left, where the mask hides the fill entirely. At 0 it
    // covers the track, and at -150 it shows half.
    gage->m_fOffsetPosX = -300;
    gageRoot->gameObject().SetActive(true);
    // Added while its node is still inactive, so that it wakes with the gauge, name and picture
    // already linked. The gauge above and the chips below are wired in the same order.
    auto* myInfo = me->gameObject().AddComponent<TopMyInfo>();
    myInfo->m_gage = gage;
    myInfo->m_txtName = name;
    myInfo->m_img = pic;
    me->gameObject().SetActive(true);

    // Chips and rank.
    RectTransform* chips = Dormant("Chips", t, {-1020, 0}, {360, 90}, {1, 0.5f});
    Sliced("Back", &chips->transform(), {}, {360, 90}, "image/ui/panel", 24, Color{0, 0, 0, 0.45f});
    Image* coin = Picture("Coin", &chips->transform(), {-140, 0}, {70, 70}, "image/ui/coin");
    coin->gameObject().AddComponent<ShakeIcon>();
    auto* chipMgr = chips->gameObject().AddComponent<ChipMgr>();
    chipMgr->m_sound = &GameSound::Shared();
    chipMgr->m_txtCoin =
        Label("Text", &chips->transform(), {40, 0}, {240, 70}, "0", 44, TextAnchor::MiddleLeft, kGold);
    chips->gameObject().SetActive(true);
    RectTransform* rank = Node("Rank", t, {-1340, 0}, {240, 90}, {1, 0.5f});
    Sliced("Back", &rank->transform(), {}, {240, 90}, "image/ui/panel", 24, Color{0, 0, 0, 0.45f});
    Caption("Tag", &rank->transform(), {-60, 0}, {110, 60}, "RANK_TAG", 28, TextAnchor::MiddleCenter, kDim);
    Text* rankTxt =
        Label("Text", &rank->transform(), {50, 0}, {120, 60}, "", 40, TextAnchor::MiddleCenter, kInk);

    auto* top = bar->gameObject().AddComponent<TopMenu>();
    top->m_chipMgr = chipMgr;
    top->m_txtRank = rankTxt;

    // Side pages and their buttons: 0 shop, 1 profile, 2 rankings, 3 settings, 4 the player's corner.
    const char* titles[4] = {"SHOP", "PROFILE", "RANKING", "SETTINGS"};
    const char* icons[4] = {"image/ui/coin", "image/character/pic_1", "image/ui/chip", "image/ui/knob"};
    for (int i = 0; i < 4; ++i) {
        // Counted from the right edge, the buttons stand at -760, -580, -400 and -220, with 20
        // between them. The chips' box ends at -840, exactly where the first button begins, so
        // there is no room to widen either.
        Button* b = Btn(std::string("Btn") + titles[i], t, {-760.0f + 180.0f * i, 0}, {160, 130}, "",
                        "image/ui/button", 30, {1, 0.5f});
        Picture("Icon", &b->transform(), {0, 14}, {70, 70}, icons[i]);
        Caption("Caption", &b->transform(), {0, -42}, {160, 36}, titles[i], 24);
        top->m_btnObj.push_back(b);
    }
    // Has to be pushed last to become button 4. It has no entry of its own in m_objMenu, which
    // stops at 3.
    top->m_btnObj.push_back(meBtn);

    // The pages hang from the panel and are made after the bar, so they are drawn over it.
    for (int i = 0; i < 4; ++i) {
        RectTransform* page = Fill(std::string("Page") + titles[i], panel);
        Image* shade = Picture("Shade", &page->transform(), {}, {4000, 2000}, "", Color{0, 0, 0, 0.55f});
        // The dark sheet also takes the touches, so nothing under an open page can be pressed. Its
        // 4000 x 2000 reaches well past the canvas on wide screens.
        shade->raycastTarget = true;
        // The builders bring everything but the shade, so these pages skip the common frame, title
        // and Close button. They still have to be entered in both lists before moving on, or the
        // indices of later pages would shift.
        if (i < 3) {
            // The shop, the profile and the rankings build their own pages.
            const auto build = i == 0   ? sidepages::BuildShop
                               : i == 1 ? sidepages::BuildProfile
                                        : sidepages::BuildRanking;
            build(&page->transform());
            page->gameObject().SetActive(false);
            top->m_objMenu.push_back(&page->gameObject());
            menu.m_menuSub.push_back(&page->gameObject());
            continue;
        }
        Panel("Panel", &page->transform(), {0, -60}, {1500, 780}, "image/ui/popup");
        Caption("Title", &page->transform(), {0, 250}, {1300, 90}, titles[i], 70, TextAnchor::MiddleCenter,
                kGold);
        if (i == 3)
            BuildSettingsPage(&page->transform());
        else
            Caption("Soon", &page->transform(), {0, 60}, {1300, 70}, "COMING_SOON", 40);
        Button* back =
            Btn("Close", &page->transform(), {0, -350}, {360, 110}, "BACK", "image/ui/button_blue", 44);
        back->onClick.Subscribe([] {
            if (MenuMgr::Instance) MenuMgr::Instance->ClickBack();
        });
        page->gameObject().SetActive(false);
        top->m_objMenu.push_back(&page->gameObject());
        menu.m_menuSub.push_back(&page->gameObject());
    }
    // Named links to the same pages. The numbers follow titles and count on m_menuSub having been
    // empty when this function began.
    menu.m_shop = menu.m_menuSub[0];
    menu.m_profile = menu.m_menuSub[1];
    menu.m_rank = menu.m_menuSub[2];
    menu.m_setting = menu.m_menuSub[3];

    // Made after the pages and therefore drawn above them, in the bottom left corner. It starts
    // hidden and is handed to the manager, and it makes the same ClickBack call as a page's Close
    // button.
    Button* back = Btn("Back", panel, {150, 90}, {220, 120}, "BACK", "image/ui/button_blue", 40, {0, 0});
    back->onClick.Subscribe([] {
        if (MenuMgr::Instance) MenuMgr::Instance->ClickBack();
    });
    back->gameObject().SetActive(false);
    menu.m_btnBack = back;
}

// The cover hangs from the canvas itself, not from the menu's panel. It is hidden before anything
// is added, so LoadingMgr has its text and balloon by the time it is first shown.
void BuildLoading(MenuMgr& menu, Transform* canvas) {
    RectTransform* root = Fill("Loading", canvas);
    root->gameObject().SetActive(false);
    Transform* t = &root->transform();
    Image* shade = Picture("Back", t, {}, {4000, 2000}, "image/ui/menu_bg");
    // Keeps the menu behind from being pressed while the cover is up.
    shade->raycastTarget = true;
    Caption("Loading", t, {0, 220}, {1400, 120}, "LOADING", 96, TextAnchor::MiddleCenter, kGold);
    // White, red and yellow from left to right at -120, 0 and 120; being 90 wide, they stand 30
    // apart.
    for (int k = 0; k < 3; ++k)
        Picture("Ball", t, {(k - 1) * 120.0f, 60}, {90, 90}, "image/ui/ball",
                k == 0   ? kWhiteBall
                : k == 1 ? kRedBall
                         : kYellowBall);
    RectTransform* balloon = Node("Balloon", t, {0, -220}, {1700, 220});
    Panel("Back", &balloon->transform(), {}, {1700, 220}, "image/ui/popup");
    Caption("Tip", &balloon->transform(), {0, 70}, {400, 50}, "TIP", 34, TextAnchor::MiddleCenter, kGold);
    // Left empty here; the tip to show is put in through m_txt. The heading above the text is
    // fixed.
    Text* tip = Label("Text", &balloon->transform(), {0, -20}, {1560, 130}, "", 40);
    auto* loading = root->gameObject().AddComponent<LoadingMgr>();
    loading->m_txt = tip;
    loading->m_balloon = &balloon->gameObject();
    menu.m_LoadingMgr = loading;
}

}  // namespace menupanels
