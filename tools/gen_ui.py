"""The interface of the default level, for gen_level.py: the UI root canvas with the view manager
and every view (loading with the black veil, menu, the in-game HUD, the hire view, settings,
message, rating, welcome back, success, failed, rain, reward seal), the hire view's worker cart template and the pop-ups'
animation controller.

The canvas scales with the screen around a 720 x 1280 reference, blending width and height
evenly, so a 720 x 1280 phone window and the 1280 x 720 desktop one both get one canvas unit per
pixel; every view is laid out with anchors so it reads in either shape. Buttons are at least
88 units on their short side (a thumb), the HUD's numbers 56 units high.
"""

# Colours of the interface.
INK = "#263238"            # dark text
PAPER = "#FFF8EE"          # pop-up panels
SHADE = "#00000080"        # HUD plates
DIM = "#00000099"          # behind pop-ups
TEAL = "#2EC4B6"
DARK_TEAL = "#1F5F66"
ORANGE = "#FF9F1C"
RED = "#E63946"
GREY = "#B0B0B0"
NIGHT = "#2B2D42"          # loading background

# Opened by the settings' support button (an http or https address, opened by the desktop).
SUPPORT_URL = "https://www.example.com/idle-arcade/support"

# Where the views sit in the hierarchy, later ones drawing over earlier ones.
LINKS = [("loading", "loading"), ("menu", "menu"), ("game", "game"), ("success", "success"),
         ("failed", "failed")]
VIEW_IDS = ["menu", "game", "success", "failed", "message", "settings", "loading", "rating",
            "reward-seal", "grange", "rain", "welcome"]


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    return {"type": "UIRect", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max if anchor_max is not None else anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(margin=0):
    return rect((0, 0), (1, 1), size=(-2 * margin, -2 * margin))


def image(color, sprite=None, raycast=True, extra=None):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra or {})
    return c


def label(text, size, color="#FFFFFF", align="Center", bold=False, wrap=False):
    # Every label shrinks its text to fit its box; one that wraps breaks its lines first.
    c = {"type": "Label", "text": text, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False}
    if bold:
        c["bold"] = True
    if wrap:
        c["wrap"] = True
    return c


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def text_node(name, text, size, rect_c, color="#FFFFFF", align="Center", bold=False, key=None,
              wrap=False):
    # A label with a string key shows that key's text in the current locale.
    components = [rect_c, label(text, size, color, align, bold, wrap)]
    if key:
        components.append({"type": "TextStaticLocalizer", "stringKey": key})
    return node(name, components)


def button(name, rect_c, color, text=None, text_size=44, extra=None, children=None, key=None):
    kids = []
    if text is not None:
        kids.append(text_node("Label", text, text_size, stretch(), bold=True, key=key))
    kids += list(children or [])
    return node(name, [rect_c, image(color), {"type": "Button"}] + (extra or []), kids)


def safe_area(children):
    # Keeps what is under it clear of a phone's notch and rounded corners: its anchors follow
    # the screen's safe area.
    return node("SafeArea", [stretch(), {"type": "SafeAreaRectTransform"}], children)


def view(name, view_type, view_id, children, fields=None):
    c = {"type": view_type, "m_viewId": view_id}
    c.update(fields or {})
    return node(name, [stretch(), {"type": "CanvasGroup"}, c], children)


def close_button(pos):
    return button("CloseButton", rect(pos=pos, size=(88, 88)), RED, "X", 52)


def popup_animator():
    return {"type": "Animator", "controller": "PopUp"}


# --- Views --------------------------------------------------------------------------------------

def loading_view():
    # The loading label is the view's first label: the dots cycle on it.
    return view("Loading", "LoadingView", "loading", [
        node("Background", [stretch(), image(NIGHT)]),
        text_node("Dots", "", 56, rect(pos=(0, -90), size=(600, 80)), bold=True),
        text_node("Title", "Idle Arcade", 88, rect(pos=(0, 60), size=(680, 120)), ORANGE, bold=True,
                  key="menu.title"),
    ], {"m_blackVeil": "/UI/Veil", "m_fadingTime": 0.3})


def menu_view():
    sign = node("Sign", [rect((0.5, 0), pivot=(0.5, 0), pos=(0, 48), size=(680, 150)),
                         {"type": "CanvasGroup"}, {"type": "InstructionSign"}], [
        node("Background", [stretch(), image("#000000A0", raycast=False)]),
        text_node("Label", "TAP TO START", 42, rect((0, 0.5), (1, 1), size=(0, 0)), bold=True,
                  key="menu.tap_to_start"),
        text_node("Hint", "then drag to move", 32, rect((0, 0), (1, 0.5), size=(0, 0)), "#FFE8C2",
                  key="menu.hint"),
    ])
    return view("Menu", "MenuView", "menu", [
        # Opaque, so that no price label or request bubble of the world shows through it.
        node("Title", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -90), size=(640, 130)),
                       image(NIGHT, raycast=False)], [
            text_node("Label", "Idle Arcade", 84, stretch(), ORANGE, bold=True, key="menu.title")]),
        # The whole screen starts the game: the sign says where to look, any tap will do.
        node("TapToStart", [stretch(), image("#00000000"), {"type": "Button"},
                            {"type": "TapToStartButton"}], [sign]),
    ])


def hud_view():
    wallet = node("Wallet", [rect((0, 1), pivot=(0, 1), pos=(24, -24), size=(240, 88)),
                             {"type": "InventoryResourceBloc", "m_alwaysVisible": True}], [
        node("Background", [stretch(), image(SHADE)], [
            node("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(60, 60)),
                          image("#FFFFFF", "coin", raycast=False)]),
            text_node("Value", "0", 56, rect((0, 0), (1, 1), pivot=(0, 0.5), pos=(86, 0),
                                             size=(-96, 0)), align="Left", bold=True),
        ]),
        # Every payout counts twice while special mode runs. A badge on the plate's lower right
        # corner, clear of the timer (in a narrow window it starts just right of the plate) and
        # of the first-steps line below.
        node("Mark", [rect((1, 0), pivot=(1, 0.5), pos=(-4, 0), size=(64, 44)),
                      image("#FFD54A", raycast=False), {"type": "CanvasGroup"},
                      {"type": "DoublePayoutMark"}], [
            text_node("Label", "x2", 34, stretch(), "#4A2A00", bold=True)])])
    timer = node("Timer", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(170, 80)),
                           {"type": "CanvasGroup"}, {"type": "RewardedTimerBloc"}], [
        node("Background", [stretch(), image("#7B2FF7CC", raycast=False)], [
            text_node("Value", "00:00", 48, stretch(), bold=True)]),
        # The timer shows only while special mode runs, when every payout is doubled.
        node("Mark", [rect((1, 0.5), pivot=(0, 0.5), pos=(8, 0), size=(72, 60)),
                      image("#FFD54A", raycast=False)], [
            text_node("Label", "x2", 40, stretch(), "#4A2A00", bold=True)])])
    bars = [node("Bar%d" % i, [rect(pos=(0, y), size=(52, 9)), image("#FFFFFF", raycast=False)])
            for i, y in enumerate((16, 0, -16))]
    settings = button("SettingsButton", rect((1, 1), pivot=(1, 1), pos=(-24, -24), size=(96, 96)),
                      SHADE, extra=[{"type": "SettingsButton"}], children=bars)
    # The badge on its corner shows while the coins buy a worker's level; it pulses.
    badge = node("Badge", [rect((1, 1), pos=(-6, -6), size=(52, 52)),
                           image(RED, "circle", raycast=False),
                           {"type": "UIBouncingScale", "m_bounceAmplitude": 1.2}], [
        text_node("Label", "!", 38, stretch(), bold=True)], active=False)
    hire = button("HireButton", rect((1, 0), pivot=(1, 0), pos=(-24, 40), size=(220, 110)), ORANGE,
                  "Hire", 40, extra=[{"type": "OpenViewButton", "m_viewId": "grange"},
                                     {"type": "HireBadge"}],
                  key="game.hire", children=[badge])
    # A rewarded ad for more special time.
    rewarded = button("RewardedButton", rect((0, 0), pivot=(0, 0), pos=(24, 40), size=(220, 110)),
                      "#7B2FF7", "+ TIME", 44, extra=[{"type": "RewardedTimeButton"}],
                      key="game.more_time")
    # Collected coins burst from the middle of the screen, where the player is, into the wallet;
    # while special mode doubles the payouts they fly tinted and a "x2" pops beside the player.
    double = node("Double", [rect(pos=(130, 40), size=(120, 80)), {"type": "CanvasGroup"}], [
        node("Background", [stretch(), image("#FFD54A", raycast=False)], [
            text_node("Label", "x2", 56, stretch(), "#4A2A00", bold=True)])], active=False)
    burst = node("CoinBurst", [rect(size=(40, 40)), {
        "type": "ParticleSystem", "playOnAwake": False, "looping": False, "rateOverTime": 0,
        "maxParticles": 100, "startLifetime": {"min": 1.2, "max": 1.6},
        "startSpeed": {"min": 150, "max": 320}, "startSize": {"min": 34, "max": 42},
        "shape": {"type": "Sphere", "radius": 10}},
        {"type": "UIParticleRenderer", "sprite": "coin"},
        {"type": "UIParticleTargetFollow", "m_goal": "/UI/Game/SafeArea/Wallet",
         "m_startLifeRatio": 0.15, "m_magnetMultiplier": 10},
        {"type": "WalletCoinBurst", "m_maxPerGain": 10, "m_specialColor": "#FF8CFF"}],
        [double])
    # The stick under the finger: placed in screen pixels over the whole view.
    stick = node("Stick", [stretch(), {"type": "StickView"}], [
        node("Base", [rect((0, 0), size=(120, 120)), image("#FFFFFF40", "circle", raycast=False)],
             active=False),
        node("Knob", [rect((0, 0), size=(54, 54)), image("#FFFFFFC0", "circle", raycast=False)],
             active=False)])
    return view("Game", "InGameView", "game", [
        stick,
        safe_area([guide_marker(), wallet, timer, settings, hire, rewarded,
                                       burst])])


GUIDE = "#FF2D6F"          # the guide's arrow in the world and its marker on the HUD


def guide_marker():
    # The area the marker keeps to: the screen less the wallet's row and the bottom buttons.
    # The hint line sits just below the wallet's row.
    marker = node("Marker", [rect((0, 0), size=(84, 84)), image(GUIDE, "circle", raycast=False)], [
        node("Tip", [rect(size=(36, 36)), image(GUIDE, "circle", raycast=False)]),
        node("Dot", [rect(size=(34, 34)), image("#FFFFFF", "circle", raycast=False)])],
        active=False)
    hint = node("Hint", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, 10), size=(600, 72)),
                         image("#000000A0", raycast=False)], [
        text_node("Label", "", 38, stretch(8), bold=True)], active=False)
    return node("Guide", [rect((0, 0), (1, 1), pos=(0, 25), size=(-120, -350)),
                          {"type": "GuideMarker"}], [hint, marker])


def hire_view():
    return view("Grange", "HireView", "grange", [
        node("Dim", [stretch(), image(DIM)]),
        safe_area([
            node("Panel", [rect(size=(640, 520)), image(PAPER)], [
                text_node("Title", "Hire workers", 40, rect((0.5, 1), pivot=(0.5, 1), pos=(-30, -28),
                                                             size=(500, 70)), INK, bold=True,
                          key="hire.title")]),
            node("Content", [rect(pos=(0, -50), size=(600, 370))]),
            close_button((276, 216)),
        ])], {"m_cartTemplate": "template:WorkerCart", "m_fadingTime": 0.25})


def worker_cart():
    return node("WorkerCart", [rect(size=(600, 150)), image("#FFFFFF"), {"type": "WorkerCart"}], [
        node("Ico", [rect((0, 0.5), pivot=(0, 0.5), pos=(16, 0), size=(116, 116)),
                     image("#CFC6B8", "circle", raycast=False)], [
            node("Resource", [rect(size=(84, 84)), image("#FFFFFF", raycast=False)])]),
        node("Infos", [rect((0, 0.5), pivot=(0, 0.5), pos=(148, 0), size=(220, 120))], [
            text_node("LabelName", "", 36, rect((0, 0.5), (1, 1)), INK, "Left", bold=True),
            text_node("LabelLevel", "", 32, rect((0, 0), (1, 0.5)), "#5C6B73", "Left"),
        ]),
        button("Button", rect((1, 0.5), pivot=(1, 0.5), pos=(-16, 0), size=(200, 100)), DARK_TEAL,
               children=[text_node("LabelButton", "", 42, stretch(), bold=True)]),
        # The hire's confetti, thrown from the cart's middle.
        node("Celebration", [rect(size=(20, 20)), {
            "type": "ParticleSystem", "playOnAwake": False, "looping": False, "rateOverTime": 0,
            "maxParticles": 80, "startLifetime": {"min": 0.7, "max": 1.1},
            "startSpeed": {"min": 250, "max": 650}, "startSize": {"min": 14, "max": 26},
            "startColor": {"min": "#FF4F6D", "max": "#FFD54A"}, "gravityModifier": 40,
            "shape": {"type": "Sphere", "radius": 20}},
            {"type": "UIParticleRenderer", "sprite": "circle"}]),
    ])


def toggle_row(name, title, key, y, active=True):
    toggle = node("Toggle", [rect((1, 0.5), pivot=(1, 0.5), size=(150, 76)), {"type": "Button"},
                             {"type": "ToggleButton", "m_colorEnabled": TEAL,
                              "m_colorDisabled": GREY, "m_selectedPosition": [37, 0],
                              "m_unselectedPosition": [-37, 0]}], [
        node("Background", [stretch(), image(TEAL, raycast=False)], [
            node("Cursor", [rect(pos=(37, 0), size=(64, 64)),
                            image("#FFFFFF", "circle", raycast=False)])])])
    return node(name, [rect((0.5, 0.5), pos=(0, y), size=(460, 100))], [
        text_node("Label", title, 44, rect((0, 0), (0.6, 1)), INK, "Left", bold=True, key=key),
        toggle],
        active=active)


def settings_view():
    popup = node("Popup", [rect(size=(560, 460)), image(PAPER),
                           {"type": "SettingsPopUp", "m_supportURL": SUPPORT_URL}, popup_animator()], [
        text_node("Title", "Settings", 52, rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24),
                                                size=(440, 70)), INK, bold=True,
                  key="settings.title"),
        close_button((236, 186)),
        node("Content", [stretch()], [
            toggle_row("SoundToggle", "Sound", "settings.sound", 80),
            toggle_row("HapticsToggle", "Haptics", "settings.haptics", -20),
            button("SupportButton", rect(pos=(0, -130), size=(380, 96)), ORANGE, "Support", 44,
                   key="settings.support"),
        ]),
    ])
    return view("Settings", "SettingsView", "settings", [node("Dim", [stretch(), image(DIM)]), popup],
                {"m_fadingTime": 0.25})


def message_view():
    popup = node("Popup", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(640, 150)),
                           image("#000000CC", raycast=False), {"type": "PopUp"}, popup_animator()], [
        text_node("Text", "", 40, stretch(16), bold=True, wrap=True)])
    return view("Message", "MessageView", "message", [popup], {"m_fadingTime": 0.25})


def rating_view():
    popup = node("Popup", [rect(size=(560, 400)), image(PAPER), popup_animator()], [
        text_node("Title", "Rate us", 52, rect((0.5, 1), pivot=(0.5, 1), pos=(0, -30),
                                               size=(520, 70)), ORANGE, bold=True, key="rating.title"),
        text_node("Question", "Do you enjoy the game?", 40, rect((0.5, 1), pivot=(0.5, 1),
                                                                 pos=(0, -110), size=(520, 90)),
                  INK, bold=True, key="rating.question"),
        button("ThumbUp", rect((0.5, 0), pivot=(0.5, 0), pos=(-130, 50), size=(240, 110)), TEAL,
               "Yes!", 40, key="rating.yes"),
        button("ThumbDown", rect((0.5, 0), pivot=(0.5, 0), pos=(130, 50), size=(240, 110)), RED,
               "Not really", 36, key="rating.no"),
    ])
    return view("Rating", "RatingView", "rating", [node("Dim", [stretch(), image(DIM)]), popup],
                {"m_fadingTime": 0.25})


def rain_view():
    # Weather over the world, under the HUD's pop-ups: streaks on a grey veil that takes no
    # touch. While it shows, the game offers no review.
    streaks = [node("Streak%d" % i, [rect((x, y), size=(6, 90)), image("#C9E4F2AA", raycast=False)])
               for i, (x, y) in enumerate([(0.1, 0.8), (0.3, 0.6), (0.5, 0.9), (0.7, 0.7),
                                           (0.9, 0.85), (0.2, 0.35), (0.45, 0.45), (0.65, 0.25),
                                           (0.85, 0.4), (0.35, 0.1), (0.75, 0.05)])]
    return view("Rain", "UIAdditiveView", "rain",
                [node("Veil", [stretch(), image("#4A5A6A55", raycast=False)])] + streaks,
                {"m_fadingTime": 0.5})


def reward_seal_view():
    # A seal the player was given: its badge and its id (the view's parameters).
    popup = node("Popup", [rect(size=(520, 460)), image(PAPER), popup_animator()], [
        text_node("Title", "New seal!", 52, rect((0.5, 1), pivot=(0.5, 1), pos=(0, -28),
                                                 size=(480, 70)), ORANGE, bold=True,
                  key="seal.title"),
        node("Badge", [rect(pos=(0, 30), size=(150, 150)), image(ORANGE, "circle", raycast=False)], [
            node("Ring", [rect(size=(110, 110)), image(PAPER, "circle", raycast=False)]),
            node("Core", [rect(size=(80, 80)), image(ORANGE, "circle", raycast=False)])]),
        text_node("SealName", "", 40, rect(pos=(0, -90), size=(480, 56)), INK, bold=True),
        close_button((220, 190)),
    ])
    return view("RewardSeal", "RewardSealView", "reward-seal",
                [node("Dim", [stretch(), image(DIM)]), popup], {"m_fadingTime": 0.25})


def welcome_view():
    # The summary of what the workers earned while the game was closed; the values are set when
    # it opens, the capped note shows only when more time passed than is counted.
    top = (0.5, 1)
    popup = node("Popup", [rect(size=(560, 700)), image(PAPER), popup_animator()], [
        text_node("Title", "Welcome back!", 56, rect(top, pivot=top, pos=(0, -24), size=(520, 76)),
                  ORANGE, bold=True, key="welcome.title"),
        text_node("AwayLabel", "Time away", 34, rect(top, pivot=top, pos=(0, -116), size=(520, 44)),
                  "#5C6B73", key="welcome.away"),
        text_node("AwayValue", "", 48, rect(top, pivot=top, pos=(0, -160), size=(520, 64)), INK,
                  bold=True),
        text_node("EarnedLabel", "Your workers earned", 34,
                  rect(top, pivot=top, pos=(0, -240), size=(520, 44)), "#5C6B73",
                  key="welcome.earned"),
        # The coin beside the amount, read from its left edge (up to five digits fill the row).
        node("Coins", [rect(top, pivot=top, pos=(0, -284), size=(320, 90))], [
            node("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(10, 0), size=(72, 72)),
                          image("#FFFFFF", "coin", raycast=False)]),
            text_node("Value", "", 72, rect((0, 0), (1, 1), pivot=(0, 0.5), pos=(100, 0),
                                            size=(-100, 0)), INK, "Left", bold=True)]),
        text_node("Capped", "", 28, rect(top, pivot=top, pos=(0, -378), size=(520, 36)),
                  "#5C6B73"),
        # A rewarded ad doubles the grant.
        button("DoubleButton", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 156), size=(340, 100)),
               "#7B2FF7", "Double it", 44, key="welcome.double"),
        button("CollectButton", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 32), size=(340, 110)), TEAL,
               "Collect", 48, key="welcome.collect"),
    ])
    return view("WelcomeBack", "WelcomeBackView", "welcome",
                [node("Dim", [stretch(), image(DIM)]), popup], {"m_fadingTime": 0.25})


def end_view(name, view_type, view_id, title, color, button_name, button_text, title_key,
             button_key):
    return view(name, view_type, view_id, [
        node("Background", [stretch(), image("#000000A0")]),
        safe_area([
            text_node("Title", title, 80, rect(pos=(0, 120), size=(680, 120)), color, bold=True,
                      key=title_key),
            button(button_name, rect(pos=(0, -80), size=(360, 120)), TEAL, button_text, 52,
                   key=button_key),
        ])])


def veil():
    # Over everything until the loading view has faded in.
    return node("Veil", [stretch(), image("#000000"), {"type": "CanvasGroup"},
                         {"type": "BlackVeil"}])


def ui_root():
    views = [loading_view(), hud_view(), menu_view(),
             end_view("Success", "SuccessView", "success", "Success!", ORANGE, "NextButton",
                      "Continue", "success.title", "success.continue"),
             end_view("Failed", "FailedView", "failed", "Failed", RED, "RetryButton",
                      "Try again", "failed.title", "failed.retry"),
             rain_view(), hire_view(), settings_view(), rating_view(), reward_seal_view(),
             welcome_view(), message_view(), veil()]
    return {"name": "UI", "components": [
        {"type": "Canvas", "space": "screen", "sortingOrder": 10,
         "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
        {"type": "UIRect"},
        {"type": "UIManager", "m_targetCanvas": "/UI",
         "m_autolinkedViews": [{"State": s, "View": v} for s, v in LINKS]}],
        "children": views}


POPUP_ANIMATOR = {
    "clips": [{"name": "Appear", "length": 0.25}, {"name": "Disappear", "length": 0.2}],
    "layers": [{"name": "Base", "weight": 1, "defaultState": "idle", "states": [
        {"name": "idle"}, {"name": "appearPopUp", "clip": "Appear"},
        {"name": "disappearPopUp", "clip": "Disappear"}]}]}
