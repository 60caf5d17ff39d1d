#!/usr/bin/env python3
"""Builds the default level: assets/scenes/Main.json, the item and effect templates it uses, and
the data assets that list them ("PoolIds", "ParticleIds", "ActionParameters/...").

    tools/gen_level.py                      # rewrite the level files in assets/
    tools/gen_level.py --sandbox FILE       # the same level without customers and workers,
                                            # its haptics logged (end-to-end tests)
    tools/gen_level.py --print-prices       # the price of every tile, by room

Layout (cells of 6 units; cell (x, y) stands at world (6x, 0, 6y)):

    y
    4  G G G G G G   S S S S S S
    3  G G G G G G   S S S S S S
    2  G G G G G G H S S S S S K        G gym, S studio, H hall (the door between them),
    1  G f f G G G   S S S S S S        f free start tiles, K the gatekeeper
    0  G f f G G G   S S S S S S
       0 1 2 3 4 5 6 7 8 9 ...  x

Customers come in from the street below the gym through a gap in its front wall. Every tile
but the free ones needs the tile one step nearer the start (the path a breadth-first walk from
the start area takes), and its price rises with that distance, so the world opens outwards.
Tune with the constants below and run the script again; the generated files are committed.
"""

import argparse
import json
import math
import os
import sys
from collections import deque

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_ui  # noqa: E402  (the interface, kept in its own file)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

CELL = 6.0                      # world units per grid cell (the world's m_cellSize)
TILE_SIZE = CELL - 0.2          # model size across, leaving a seam between tiles
BASE_PRICE = 8                  # price scale: a tile next to the start area costs 10
PRICE_GROWTH = 1.3              # factor per step away from the start
PRICE_STEP = 5                  # prices are rounded to this

ROOMS = [
    # name, first cell x, last cell x, first cell y, last cell y
    ("Gym", 0, 5, 0, 4),
    ("Studio", 7, 12, 0, 4),
]
FREE = [(1, 0), (2, 0), (1, 1), (2, 1)]
HALL = (6, 2)                   # the tile joining the rooms, counted in the studio
GATE = (12, 2)                  # never bought
GATE_ROOM = "Studio"

# Resources: pool id, price a customer pays, colour, model mesh. The colours stand apart from
# the player's clothes (blue shirt, navy trousers, white cap) and from the dark request bubble.
RESOURCES = {
    "water": (10, "#7FE7FF", "cylinder"),
    "towel": (15, "#FF8A3D", "box"),
    "shake": (25, "#F06FA8", "cylinder"),
    "banana": (20, "#F5D33F", "capsule"),
}

# Elements on tiles: kind, name, cell, extra. Kinds: stack, treadmill, boxing, machine, deco.
# Every tile reveals something when it opens: the first ring around the start area brings the
# second machine (a boxing bag, one coin trade from the start), the rest decor (looks below)
# where no machine or stack stands, so that each unlock pays off on screen.
ELEMENTS = {
    "Gym": [
        ("stack", "WaterStack", (1, 1), {"content": "water"}),
        ("treadmill", "Treadmill1", (2, 1), {}),
        ("boxing", "Boxing1", (3, 0), {"offset": (0.0, 0.8)}),
        ("deco", "Mirror", (3, 0), {"offset": (0.0, -2.2), "look": "mirror"}),
        ("stack", "TowelStack", (0, 3), {"content": "towel"}),
        ("machine", "Bench1", (2, 3), {}),
        ("treadmill", "Treadmill2", (4, 3), {}),
        ("deco", "Plant1", (0, 0), {}),
        ("deco", "Plant2", (5, 4), {}),
    ],
    "Studio": [
        ("stack", "ShakeStack", (8, 1), {"content": "shake"}),
        ("stack", "BananaStack", (8, 3), {"content": "banana"}),
        ("treadmill", "Treadmill3", (10, 0), {}),
        ("boxing", "Boxing2", (10, 2), {}),
        ("machine", "Bench2", (10, 4), {}),
        ("boxing", "Boxing3", (12, 0), {}),
    ],
}
# Decor for the tiles that hold nothing else, in turn from this list of looks.
DECO_LOOKS = ["rack", "mat", "ball", "lockers", "cooler", "plant"]
DECO_OFFSET = (1.6, 1.6)        # towards the tile's far corner, clear of the walking lines


def fill_with_decor():
    """Adds a decor element to every tile of a room that holds no element yet."""
    for room, x0, x1, y0, y1 in ROOMS:
        taken = {cell for _, _, cell, _ in ELEMENTS[room]}
        n = 0
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                cell = (x, y)
                if cell in taken or cell in FREE or cell == GATE:
                    continue
                look = DECO_LOOKS[n % len(DECO_LOOKS)]
                n += 1
                ELEMENTS[room].append(("deco", "Decor_%d_%d" % cell, cell,
                                       {"offset": DECO_OFFSET, "look": look}))


fill_with_decor()

WALL_HEIGHT = 3.0
FRONT_WALL_HEIGHT = 0.8         # the walls facing the camera stay low
WALL_THICKNESS = 0.6
ENTRANCE = (3.0, 9.0)           # the gap in the gym's front wall, along x
PLAYER_SPAWN = (6.0, 0.0)        # the middle of the free tile (1, 0)
CUSTOMER_SPAWN = (0.0, -12.0)
CUSTOMER_EXIT = (30.0, -12.0)
WAITING_LINE = (9.0, -7.0)      # slots run along +x from here

COLORS = {
    "tile": "#9BD36A",
    "tile_studio": "#7FC8C0",
    "hall": "#C9B27C",
    "floor": "#F3EBDD",         # light, so the bought tiles and the plates stand out on it
    "street": "#C9CED6",
    "wall": "#FFFFFF",
    "buy": "#FF9F43C0",         # the plate of a tile that can be bought now
    "buy_paid": "#FFD54A",      # the part of that plate already paid
    "price_back": "#2B3445B0",  # behind the price, so white digits read on any floor
    "machine": "#4A5568",
    "accent": "#E5533D",
    "deco": "#3E9B4F",
    "gate": "#8A2BE2",
}


def v3(x, y, z):
    return [round(x, 4), round(y, 4), round(z, 4)]


def world_of(cell):
    return (CELL * cell[0], CELL * cell[1])


def mesh(name, mesh_name, color, position=(0, 0, 0), scale=(1, 1, 1), extra=None):
    renderer = {"type": "MeshRenderer", "mesh": mesh_name, "color": color}
    if extra:
        renderer.update(extra)
    return {"name": name, "transform": {"position": v3(*position), "scale": v3(*scale)},
            "components": [renderer]}


# --- Tiles -----------------------------------------------------------------------------------

def all_cells():
    cells = {}
    for room, x0, x1, y0, y1 in ROOMS:
        for x in range(x0, x1 + 1):
            for y in range(y0, y1 + 1):
                cells[(x, y)] = room
    cells[HALL] = "Studio"
    return cells


def plan_tiles():
    """Breadth-first from the free tiles: each tile's distance and the tile it needs."""
    cells = all_cells()
    distance = {c: 0 for c in FREE}
    parent = {}
    queue = deque(FREE)
    while queue:
        cell = queue.popleft()
        if cell == GATE:
            continue  # nothing opens behind the gatekeeper
        x, y = cell
        for n in ((x + 1, y), (x, y + 1), (x - 1, y), (x, y - 1)):
            if n in cells and n not in distance:
                # The hall is the only way between the rooms.
                if cells[n] != cells[cell] and HALL not in (n, cell):
                    continue
                distance[n] = distance[cell] + 1
                parent[n] = cell
                queue.append(n)
    missing = [c for c in cells if c not in distance]
    if missing:
        sys.exit("cells the start area cannot reach: %s" % missing)
    return cells, distance, parent


def price_of(d):
    raw = BASE_PRICE * PRICE_GROWTH ** d
    return max(PRICE_STEP, int(PRICE_STEP * round(raw / PRICE_STEP)))


def tile_name(cell):
    return "T%d_%d" % cell


def tile_path(cells, cell):
    return "/World/%s/Tiles/%s" % (cells[cell], tile_name(cell))


def tile_object(cells, distance, parent, cell):
    x, z = world_of(cell)
    if cell in FREE:
        mode, price = "Free", 0
    elif cell == GATE:
        mode, price = "GateKeeper", price_of(distance[cell])
    else:
        mode, price = "Currency", price_of(distance[cell])
    requirements = [tile_path(cells, parent[cell])] if cell in parent else []
    color = COLORS["hall"] if cell == HALL else (
        COLORS["tile_studio"] if cells[cell] == "Studio" else COLORS["tile"])
    price_label = {
        "name": "Price",
        "transform": {"position": v3(0, 2.2, 0), "scale": v3(0.02, 0.02, 0.02)},
        "components": [
            {"type": "Canvas", "space": "world"},
            {"type": "UIRect", "sizeDelta": [160, 60]},
            {"type": "CanvasGroup"},
            {"type": "LockRotation", "Rotation": [45, 0, 0]},
            {"type": "GroundPrice"},
        ],
        "children": [
            {"name": "Back", "components": [
                {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [16, 8]},
                {"type": "Image", "color": COLORS["price_back"]}]},
            {"name": "Text", "components": [
                {"type": "UIRect", "anchorMin": [0.35, 0], "anchorMax": [1, 1]},
                {"type": "Label", "fontSize": 44, "alignment": "Left", "color": "#FFFFFF"}]},
            {"name": "Icon", "components": [
                {"type": "UIRect", "anchorMin": [0, 0.1], "anchorMax": [0.3, 0.9]},
                {"type": "Image", "sprite": "coin", "color": "#FFD54A"}]},
        ],
    }
    buy_zone = {
        "name": "BuyZone",
        "transform": {"position": v3(0, 1, 0)},
        "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": v3(TILE_SIZE - 1.6, 2, TILE_SIZE - 1.6)},
            {"type": "SubTrigger"},
        ],
        # The plate, and its fill that grows from the centre as the tile is paid.
        "children": [mesh("Marker", "plane", COLORS["buy"], (0, -0.97, 0),
                          (TILE_SIZE - 1.6, 1, TILE_SIZE - 1.6)),
                     {**mesh("Fill", "plane", COLORS["buy_paid"], (0, -0.96, 0),
                             (TILE_SIZE - 1.6, 1, TILE_SIZE - 1.6)), "active": False}],
    }
    return {
        "name": tile_name(cell),
        "transform": {"position": v3(x, 0, z)},
        "components": [{"type": "GroundTile", "m_unlockMode": mode, "m_currency": "coin",
                        "m_currencyAmount": price, "m_unlockRequirements": requirements,
                        "m_syncToGrid": True}],
        "children": [mesh("Model", "tile", color, scale=(TILE_SIZE, 1, TILE_SIZE)),
                     price_label, buy_zone],
    }


# --- Elements --------------------------------------------------------------------------------

def zone(size):
    # On the element itself: its parts shrink to nothing while they pop in, the zone must not.
    return [{"type": "BoxCollider", "isTrigger": True, "size": v3(size, 2, size),
             "center": v3(0, 1, 0)},
            {"type": "SubTrigger"}]


def element_object(room, kind, name, cell, extra):
    x, z = world_of(cell)
    dx, dz = extra.get("offset", (0.0, 0.0))
    x, z = x + dx, z + dz
    path = "/World/%s/Elements/%s" % (room, name)
    tracking = name.lower()
    if kind == "stack":
        content = extra["content"]
        price, color, item_mesh = RESOURCES[content]
        component = {"type": "StackItemElement", "m_boxContentId": content,
                     "m_contentIcon": content, "m_contentPrice": price,
                     "m_analyticsTrackingName": tracking}
        children = [mesh("Crate", "box", "#8B5A2B", (0, 0.4, 0), (2.2, 0.8, 2.2)),
                    mesh("Pile", item_mesh, color, (0, 1.1, 0), (0.9, 0.6, 0.9))]
        zone_size = 3.2
    elif kind in ("treadmill", "boxing", "machine"):
        animation = {"treadmill": "Run", "boxing": "Punch", "machine": "Lift"}[kind]
        component = {"type": {"treadmill": "TreadmillMachineElement",
                              "boxing": "BoxingMachineElement",
                              "machine": "MachineElement"}[kind],
                     "m_positionDummy": path + "/PositionDummy",
                     "m_exitDummy": path + "/ExitDummy",
                     "m_characterAnimation": animation,
                     "m_analyticsTrackingName": tracking}
        children = [mesh("Base", "box", COLORS["machine"], (0, 0.15, 0), (1.6, 0.3, 2.6))]
        if kind == "treadmill":
            component["m_scrollingSpeed"] = [0, 1.2]
            children.append(mesh("Quad", "box", "#FFFFFF", (0, 0.32, 0), (1.3, 0.04, 2.4),
                                 {"texture": "stripes"}))
            children.append(mesh("Console", "box", COLORS["accent"], (0, 1.1, 1.2),
                                 (1.4, 0.3, 0.2)))
        elif kind == "boxing":
            children.append({"name": "BoxingBag_01", "transform": {"position": v3(0, 2.6, 1.0)},
                             "children": [mesh("BoxingBag_01_Bag", "cylinder", COLORS["accent"],
                                               (0, -1.0, 0), (0.6, 1.2, 0.6))]})
        else:
            children.append(mesh("Bar", "cylinder", "#C0C0C0", (0, 1.3, 0.2), (0.1, 1.8, 0.1),
                                 None))
            children[-1]["transform"]["rotation"] = [0, 0, 90]
        zone_size = 3.0
        children += [{"name": "PositionDummy", "transform": {"position": v3(0, 0.3, 0)}},
                     {"name": "ExitDummy", "transform": {"position": v3(0, 0, -2.4)}}]
    elif kind == "deco":
        component = {"type": "GroundElement"}
        zone_size = None
        look = extra.get("look")
        if look == "mirror":
            children = [mesh("Frame", "box", "#333333", (0, 1.2, 0), (2.6, 2.0, 0.15)),
                        mesh("Glass", "box", "#BFE3F2", (0, 1.2, 0.05), (2.4, 1.8, 0.1))]
        elif look == "rack":
            # A dumbbell rack: a frame with three pairs of weights.
            children = [mesh("Frame", "box", "#5A6270", (0, 0.45, 0), (1.8, 0.9, 0.7))]
            for i, c in enumerate(("#E5533D", "#3FA7F5", "#FFD54A")):
                bar = mesh("Weight%d" % i, "cylinder", c, (-0.55 + 0.55 * i, 1.05, 0),
                           (0.32, 0.3, 0.32))
                children.append(bar)
        elif look == "mat":
            children = [mesh("Mat", "box", "#7B2FF7", (0, 0.05, 0), (1.4, 0.1, 2.2)),
                        mesh("Roll", "cylinder", "#B983FF", (0, 0.2, -1.0), (0.35, 1.2, 0.35))]
            children[-1]["transform"]["rotation"] = [0, 0, 90]
        elif look == "ball":
            children = [mesh("Ball", "sphere", "#F06FA8", (0, 0.6, 0), (1.2, 1.2, 1.2)),
                        mesh("Small", "sphere", "#3E9B4F", (0.8, 0.3, 0.3), (0.6, 0.6, 0.6))]
        elif look == "lockers":
            children = [mesh("Locker%d" % i, "box", c, (-0.5 + 0.5 * i, 1.0, 0), (0.46, 2.0, 0.6))
                        for i, c in enumerate(("#3FA7F5", "#2F6FEB", "#3FA7F5"))]
        elif look == "cooler":
            children = [mesh("Stand", "box", "#FFFFFF", (0, 0.5, 0), (0.6, 1.0, 0.6)),
                        mesh("Bottle", "cylinder", "#7FC8F5", (0, 1.35, 0), (0.5, 0.7, 0.5))]
        else:
            children = [mesh("Pot", "cylinder", "#A0522D", (0, 0.3, 0), (0.8, 0.6, 0.8)),
                        mesh("Leaves", "sphere", COLORS["deco"], (0, 1.2, 0), (1.4, 1.4, 1.4))]
    else:
        raise ValueError(kind)
    components = [component] + (zone(zone_size) if zone_size else [])
    return {"name": name, "transform": {"position": v3(x, 0, z)}, "components": components,
            "children": children}


def hall_doors():
    """The doors in the gym's side wall; they show once the hall is bought."""
    hx, hz = world_of(HALL)
    leaf = lambda name, lx: mesh(name, "box", "#6C8EBF", (lx, 1.2, 0), (1.5, 2.4, 0.2))
    return {
        "name": "HallDoors",
        "transform": {"position": v3(hx - CELL / 2, 0, hz), "rotation": [0, 90, 0]},
        "components": [
            {"type": "GroundElement", "m_autoRegisterTile": False,
             "m_appearGroup": ["/World/Studio/Tiles/" + tile_name(HALL)]},
            {"type": "BoxCollider", "isTrigger": True, "size": v3(6, 2.4, 4), "center": v3(0, 1.2, 0)},
            {"type": "Doors", "m_openAmplitude": 1.5, "m_openTime": 0.4},
        ],
        "children": [leaf("Left", 0.75), leaf("Right", -0.75)],
    }


def trophy():
    """A trophy between the studio's two back corners, shown once both are bought."""
    a, b = (11, 4), (12, 4)
    x = (world_of(a)[0] + world_of(b)[0]) / 2
    return {
        "name": "Trophy",
        "transform": {"position": v3(x, 0, world_of(a)[1] + 2.0)},
        "components": [{"type": "GroundElement", "m_autoRegisterTile": False,
                        "m_appearGroup": ["/World/Studio/Tiles/" + tile_name(a),
                                          "/World/Studio/Tiles/" + tile_name(b)]}],
        "children": [mesh("Plinth", "box", "#333333", (0, 0.4, 0), (1.2, 0.8, 1.2)),
                     mesh("Cup", "cone", "#FFD54A", (0, 1.3, 0), (0.8, 1.0, 0.8))],
    }


# --- Rooms, walls and floors -----------------------------------------------------------------

def wall(name, x0, z0, x1, z1, height=WALL_HEIGHT):
    """A wall along x (z0 == z1) or along z (x0 == x1) between two points."""
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    sx = abs(x1 - x0) + WALL_THICKNESS if z0 == z1 else WALL_THICKNESS
    sz = abs(z1 - z0) + WALL_THICKNESS if x0 == x1 else WALL_THICKNESS
    size = v3(sx, height, sz)
    return {"name": name, "transform": {"position": v3(cx, height / 2, cz)},
            "components": [{"type": "NavMeshObstacle", "size": size},
                           {"type": "BoxCollider", "size": size},
                           {"type": "MeshRenderer", "mesh": "box", "color": COLORS["wall"]}],
            "children": []}


def wall_scale_fix(w):
    # The renderer draws a unit box: scale the drawing by a child instead of the object, so
    # that the obstacle and the collider keep their sizes in the object's own units.
    renderer = w["components"].pop()
    size = w["components"][0]["size"]
    w["children"].append({"name": "Model", "transform": {"scale": size}, "components": [renderer]})
    return w


def floor(name, x0, x1, z0, z1, color):
    cx, cz, sx, sz = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    return {"name": name, "transform": {"position": v3(cx, 0, cz)},
            "components": [{"type": "NavMeshSurface", "size": v3(sx, 0.2, sz)},
                           {"type": "BoxCollider", "size": v3(sx, 0.2, sz), "center": v3(0, -0.1, 0)}],
            "children": [mesh("Model", "box", color, (0, -0.16, 0), (sx, 0.3, sz))]}


def room_bounds(room):
    for name, x0, x1, y0, y1 in ROOMS:
        if name == room:
            return (CELL * x0 - CELL / 2, CELL * x1 + CELL / 2, CELL * y0 - CELL / 2,
                    CELL * y1 + CELL / 2)
    raise KeyError(room)


def scenery(room):
    x0, x1, z0, z1 = room_bounds(room)
    hz0, hz1 = CELL * HALL[1] - CELL / 2, CELL * HALL[1] + CELL / 2
    items = [floor("Floor", x0, x1, z0, z1, COLORS["floor"])]
    walls = [wall("WallBack", x0, z1, x1, z1)]
    if room == "Gym":
        walls += [wall("WallFrontLeft", x0, z0, ENTRANCE[0], z0, FRONT_WALL_HEIGHT),
                  wall("WallFrontRight", ENTRANCE[1], z0, x1, z0, FRONT_WALL_HEIGHT),
                  wall("WallLeft", x0, z0, x0, z1),
                  wall("WallRightLow", x1, z0, x1, hz0),
                  wall("WallRightHigh", x1, hz1, x1, z1)]
    else:
        walls += [wall("WallFront", x0, z0, x1, z0, FRONT_WALL_HEIGHT),
                  wall("WallLeftLow", x0, z0, x0, hz0),
                  wall("WallLeftHigh", x0, hz1, x0, z1),
                  wall("WallRight", x1, z0, x1, z1)]
        hx0, hx1 = x0 - CELL, x0
        items.append(floor("HallFloor", hx0, hx1, hz0, hz1, COLORS["floor"]))
        walls += [wall("HallWallLow", hx0, hz0, hx1, hz0, FRONT_WALL_HEIGHT),
                  wall("HallWallHigh", hx0, hz1, hx1, hz1)]
        gx, gz = world_of(GATE)
        items.append({"name": "GateSign", "transform": {"position": v3(gx, 0, gz)},
                      "children": [mesh("Post", "box", COLORS["gate"], (0, 1.0, 0), (0.3, 2.0, 0.3)),
                                   mesh("Board", "box", COLORS["gate"], (0, 2.0, 0), (2.4, 0.8, 0.15))]})
    return items + [wall_scale_fix(w) for w in walls]


def room_object(room, cells, distance, parent):
    tiles = [tile_object(cells, distance, parent, c)
             for c in sorted((c for c in cells if cells[c] == room), key=lambda c: (distance[c], c))]
    elements = [element_object(room, kind, name, cell, extra)
                for kind, name, cell, extra in ELEMENTS[room]]
    if room == "Studio":
        elements += [hall_doors(), trophy()]
    return {"name": room, "components": [{"type": "Room"}],
            "children": scenery(room) + [{"name": "Tiles", "children": tiles},
                                         {"name": "Elements", "children": elements}]}


# --- Scene, templates and data assets --------------------------------------------------------

def marker(name, component, position):
    return {"name": name, "transform": {"position": v3(position[0], 0, position[1])},
            "components": [{"type": component}]}


def world_object(cells, distance, parent):
    street = floor("Street", -CELL / 2, CELL * 5 + CELL / 2, -15.0, -CELL / 2, COLORS["street"])
    line = {"name": "WaitingLine", "transform": {"position": v3(*WAITING_LINE[:1], 0, WAITING_LINE[1])}}
    line["components"] = [{"type": "WaitingLine", "m_spacing": 1.2, "m_size": 8}]
    children = [marker("PlayerSpawn", "PlayerSpawn", PLAYER_SPAWN),
                marker("CustomerSpawn", "CustomerSpawn", CUSTOMER_SPAWN),
                marker("CustomerExit", "CustomerExit", CUSTOMER_EXIT),
                line, street]
    children += [room_object(room, cells, distance, parent) for room, *_ in ROOMS]
    return {"name": "World", "components": [{"type": "World", "m_cellSize": CELL}],
            "children": children}


GUIDE_COLOR = "#FF2D6F"          # apart from the ground's greens, creams and oranges


def guide_arrow():
    # Points down: a thick shaft over a cone whose tip is at the object's origin.
    head = mesh("Head", "cone", GUIDE_COLOR, (0, 0.45, 0), (1.1, 0.9, 1.1))
    head["transform"]["rotation"] = [180, 0, 0]
    return {"name": "Arrow", "active": False, "children": [
        mesh("Shaft", "box", GUIDE_COLOR, (0, 1.25, 0), (0.45, 0.9, 0.45)), head]}


def managers(pooled, first_target):
    objects = [
        {"name": "SaveManager", "components": [{"type": "SaveManager", "m_saveVersion": "1.0"}]},
        {"name": "StateManager", "components": [{"type": "StateManager"}]},
        {"name": "GameManager", "components": [{"type": "GameManager", "m_lang": ""}]},
        {"name": "RemoteConfigManager", "components": [{"type": "RemoteConfigManager"}]},
        {"name": "AdManager", "components": [{"type": "AdManager"}]},
        # The interface as the game flow reaches it (views, texts).
        {"name": "GameViews", "components": [{"type": "GameViews"}]},
        # What the workers earned while the game was closed, shown once in play.
        {"name": "WelcomeBack", "components": [{"type": "WelcomeBack"}]},
        # The tutorial's first step points the player's arrow at the first tile to buy.
        {"name": "TutoManager", "components": [{"type": "TutoManager", "m_firstTarget": first_target}]},
        # The next goal (a stack, a machine, a tile), an arrow bobbing over it.
        {"name": "GoalGuide", "components": [{"type": "GoalGuide",
                                               "m_arrow": "/Managers/GoalGuide/Arrow"}],
         "children": [guide_arrow()]},
        {"name": "InventoryManager", "components": [{"type": "InventoryManager"}]},
        {"name": "InputManager", "components": [
            {"type": "InputManager", "m_holdEnabled": True, "m_holdType": "VirtualStick",
             "m_maxDistanceFromVirtualStick": 50}]},
        {"name": "HapticManager", "components": [{"type": "HapticManager"}]},
        # Effects and music by id ("SoundBank"); the game's events pick them (GameSounds).
        {"name": "SoundManager", "components": [{"type": "SoundManager"}, {"type": "GameSounds"}]},
        {"name": "ReviewDialogManager", "components": [{"type": "ReviewDialogManager"}]},
        # The menu shows the player up close; play looks down on the start area from behind.
        {"name": "CameraManager", "components": [{"type": "CameraManager",
            "m_virtualCameras": "/VirtualCameras", "m_autolinkedCameras": [
                {"StateId": "loading", "VirtualCamera": "/VirtualCameras/MenuCamera"},
                {"StateId": "menu", "VirtualCamera": "/VirtualCameras/MenuCamera"},
                {"StateId": "game", "VirtualCamera": "/VirtualCameras/GameCamera"}]}]},
        # Lowers the render scale where the machine cannot hold the frame rate (in the window).
        {"name": "PerfAdapter", "components": [{"type": "PerfAdapter", "TargetFramerate": 58,
                                                   "MinRenderScale": 0.5}]},
        # U hides the interface, for capturing the game.
        {"name": "UAModifier", "components": [{"type": "UAModifier", "CanvasToHide": ["/UI"]}]},
        {"name": "CharactersManager", "components": [
            {"type": "CharactersManager", "m_player": "/Characters/Player"}]},
        # Customers come in two kinds; workers carry the gym's resources, one kind a unit per
        # level, the other one unit that levels up.
        {"name": "AIManager", "components": [{"type": "AIManager", "m_workersConfig": {"Workers": [
            {"WorkerId": "visitor", "Worker": "template:Customer"},
            {"WorkerId": "athlete", "Worker": "template:CustomerAthlete"},
            {"WorkerId": "waterboy", "Resource": "water", "Worker": "template:WorkerFarmer",
             "OneUnitPerLevel": True, "RoomName": "gym"},
            {"WorkerId": "attendant", "Resource": "towel", "Worker": "template:WorkerMiner",
             "RoomName": "gym"}],
            # A single rising unit levels up to here; a kind of one unit per level stops at the
            # game's bound on units (20).
            "MaxLevel": 50}}]},
        {"name": "ParticleManager", "components": [{"type": "ParticleManager", "m_particlesList": [
            {"Id": pid, "Template": "template:" + name} for pid, name in PARTICLES]}]},
        {"name": "Pool", "components": [{"type": "Pool", "m_pooledItems": [
            {"m_template": "template:" + name, "m_amount": amount} for name, amount in pooled]}]},
    ]
    return {"name": "Managers", "children": objects}


PARTICLES = [("smoke_burst", "SmokeBurst"), ("confetti_burst", "ConfettiBurst"),
             ("unlock_burst", "UnlockBurst"),
             ("ai_spawn_smoke", "AiSpawnSmoke"), ("coin_burst", "CoinBurst")]

# The currencies the game keeps balances of: coins, and "bloc", the count of bought tiles.
CURRENCIES = ["coin", "bloc"]


def particle_template(name, color_a, color_b, count, speed, gravity, size):
    return {"name": name, "components": [{
        "type": "ParticleSystem", "duration": 0.6, "looping": False, "playOnAwake": True,
        "maxParticles": count, "startLifetime": {"min": 0.4, "max": 0.8},
        "startSpeed": {"min": speed * 0.6, "max": speed}, "startSize": {"min": size * 0.6, "max": size},
        "startColor": {"min": color_a, "max": color_b}, "gravityModifier": gravity,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": count}],
        "shape": {"type": "Sphere", "radius": 0.3}, "stopAction": "Destroy"}]}


def unlock_burst():
    # A bought tile's burst, seen across the room: large confetti thrown high, and a ring of
    # sparks that widens flat over the ground.
    burst = particle_template("UnlockBurst", "#FF4F6D", "#FFD54A", 60, 9.0, 1.2, 0.6)
    system = burst["components"][0]
    system["startSize"] = {"min": 0.8, "max": 1.2}
    system["startLifetime"] = {"min": 0.8, "max": 1.2}
    system["duration"] = 1.2
    system["shape"] = {"type": "Hemisphere", "radius": 1.0}
    ring = particle_template("Ring", "#FFFFFF", "#FFF2A8", 48, 9.0, 0.0, 0.45)
    rs = ring["components"][0]
    rs["startSpeed"] = {"min": 8.5, "max": 9.0}
    rs["startSize"] = {"min": 0.8, "max": 0.9}
    rs["startLifetime"] = {"min": 0.45, "max": 0.5}
    rs["shape"] = {"type": "Ring", "radius": 0.8}
    rs["stopAction"] = "None"
    burst["children"] = [ring]
    # The hemisphere opens along +z: turned up.
    burst["transform"] = {"rotation": [-90, 0, 0]}
    ring["transform"] = {"rotation": [90, 0, 0]}
    return burst


def item_template(pool_id, color, item_mesh):
    return {"name": pool_id.capitalize(), "components": [
        {"type": "StackableItem", "m_poolId": pool_id, "m_stackingHeight": 0.4}],
        "children": [mesh("Model", item_mesh, color, (0, 0.2, 0), (0.45, 0.4, 0.45))]}


def write_json(path, data, compact_depth=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def player_instance():
    return {"name": "Characters", "children": [
        {"name": "Player", "template": "Player",
         "transform": {"position": v3(PLAYER_SPAWN[0], 0, PLAYER_SPAWN[1])}}]}


# Play camera: from behind, 50 degrees down, 20 units from a point a little ahead of the
# player (where the next tiles are), close enough that the start area fills the view.
GAME_CAMERA_LOOK = [0, 1, 3]
GAME_CAMERA_DISTANCE = 20
GAME_CAMERA_PITCH = 50
# On any screen shape the play camera keeps at least three cells of ground across the narrow
# side at the player (a tall phone screen backs it off along its offset).
GAME_CAMERA_MIN_ACROSS = 3 * CELL
# Menu camera: low, behind and to the side, the player large in front of the start area.
MENU_CAMERA_OFFSET = [4, 5.5, -7]
MENU_CAMERA_LOOK = [0, 1.4, 0]


def camera():
    # The brain shows the live virtual camera and eases between them when the state changes.
    return {"name": "MainCamera", "components": [
        {"type": "Camera"}, {"type": "CameraBrain", "blendTime": 1.2, "blend": "EaseInOut"},
        {"type": "RenderPipelineSettings"}]}


def virtual_cameras():
    pitch = math.radians(GAME_CAMERA_PITCH)
    game_offset = [GAME_CAMERA_LOOK[0],
                   round(GAME_CAMERA_LOOK[1] + GAME_CAMERA_DISTANCE * math.sin(pitch), 3),
                   round(GAME_CAMERA_LOOK[2] - GAME_CAMERA_DISTANCE * math.cos(pitch), 3)]
    noise = {"type": "CameraNoise", "positionAmplitude": [0.35, 0.35, 0.1],
             "rotationAmplitude": [0.5, 0.5, 0.8], "frequency": 6}
    return {"name": "VirtualCameras", "children": [
        {"name": "MenuCamera", "components": [
            {"type": "VirtualCamera", "follow": "/Characters/Player",
             "followOffset": MENU_CAMERA_OFFSET, "lookAt": "/Characters/Player",
             "lookAtOffset": MENU_CAMERA_LOOK, "damping": 0.3, "fov": 42}, noise]},
        {"name": "GameCamera", "components": [
            {"type": "VirtualCamera", "follow": "/Characters/Player", "followOffset": game_offset,
             "lookAt": "/Characters/Player", "lookAtOffset": GAME_CAMERA_LOOK, "damping": 0.15,
             "fov": 50, "minViewAcross": GAME_CAMERA_MIN_ACROSS}, noise]}]}


def build(sandbox):
    cells, distance, parent = plan_tiles()
    pooled = [("Coin", 40)] + [(pid.capitalize(), 12) for pid in RESOURCES]
    first = min((c for c in cells if c not in FREE and c != GATE), key=lambda c: (distance[c], c))
    scene = {"name": "Main", "children": [managers(pooled, tile_path(cells, first)),
                                          world_object(cells, distance, parent),
                                          player_instance(), camera(), virtual_cameras(),
                                          gen_ui.ui_root()]}
    if sandbox:
        # The boot still assembles the world and places the player; without the AI manager no
        # customer or worker crosses the player's way, and haptics are logged, so that a run
        # can time and count what the player does.
        objects = scene["children"][0]["children"]
        objects[:] = [m for m in objects if m["name"] != "AIManager"]
        for m in objects:
            if m["name"] == "HapticManager":
                m["components"][0]["m_verbose"] = True
    return scene, cells, distance


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sandbox", metavar="FILE", help="write the sandbox variant there")
    parser.add_argument("--print-prices", action="store_true")
    args = parser.parse_args()

    scene, cells, distance = build(sandbox=bool(args.sandbox))
    if args.print_prices:
        total = 0
        for room, *_ in ROOMS:
            prices = sorted(price_of(distance[c]) for c in cells
                            if cells[c] == room and c not in FREE and c != GATE)
            total += sum(prices)
            print("%-7s %2d tiles, %5d coins: %s" % (room, len(prices), sum(prices), prices))
        print("total   %5d coins" % total)
        return
    if args.sandbox:
        write_json(args.sandbox, scene)
        return

    write_json(os.path.join(ASSETS, "scenes", "Main.json"), scene)
    templates = os.path.join(ASSETS, "templates")
    for pid, (_, color, item_mesh) in RESOURCES.items():
        write_json(os.path.join(templates, pid.capitalize() + ".json"),
                   item_template(pid, color, item_mesh))
    write_json(os.path.join(templates, "SmokeBurst.json"),
               particle_template("SmokeBurst", "#FFFFFFC0", "#C8C8C8A0", 16, 2.5, -0.05, 0.5))
    write_json(os.path.join(templates, "ConfettiBurst.json"),
               particle_template("ConfettiBurst", "#FF4F6D", "#4FD1FF", 30, 6.0, 0.8, 0.2))
    write_json(os.path.join(templates, "UnlockBurst.json"), unlock_burst())
    write_json(os.path.join(templates, "AiSpawnSmoke.json"),
               particle_template("AiSpawnSmoke", "#FFFFFFD0", "#B0B0B0A0", 20, 2.0, -0.05, 0.6))
    write_json(os.path.join(templates, "WorkerCart.json"), gen_ui.worker_cart())
    write_json(os.path.join(templates, "CoinBurst.json"),
               particle_template("CoinBurst", "#FFD54A", "#FFF2A8", 12, 3.0, 0.5, 0.25))
    resources = os.path.join(ASSETS, "Resources")
    write_json(os.path.join(resources, "ViewIds.json"), {"Ids": gen_ui.VIEW_IDS})
    write_json(os.path.join(resources, "Animations", "PopUp.json"), gen_ui.POPUP_ANIMATOR)
    write_json(os.path.join(resources, "PoolIds.json"),
               {"Ids": ["drop_coin", "wood"] + list(RESOURCES)})
    write_json(os.path.join(resources, "ParticleIds.json"), {"Ids": [pid for pid, _ in PARTICLES]})
    write_json(os.path.join(resources, "CurrencyIds.json"), {"Ids": CURRENCIES})
    # The pictures of the resources in request bubbles and counters: tinted discs.
    write_json(os.path.join(resources, "UISprites.json"),
               {pid: {"texture": "circle", "color": color} for pid, (_, color, _) in RESOURCES.items()})
    params = os.path.join(resources, "ActionParameters")
    # The pick-up rhythm: the first item half a second after stepping in, then about three a
    # second (0.2 s of filling and 0.1 s with the gauge hidden).
    write_json(os.path.join(params, "StackParameters.json"),
               {"type": "StackActionParameters", "Action": "Stack", "WalkSpeedRatio": 1,
                "StartDelay": 0.3, "Interval": 0.2, "PauseAfterItem": 0.1})
    write_json(os.path.join(params, "TerraformParameters.json"),
               {"type": "TerraformActionParameters", "Action": "Terraform", "WalkSpeedRatio": 1,
                "StartTerraformDelay": 0.5,
                "TerraformIntervalSpacing": {"min": 0.2, "max": 0.5},
                "MinIntervalTradesCount": 5, "QuantityPerTrades": {"min": 1, "max": 10}})
    write_json(os.path.join(params, "UseMachineParameters.json"),
               {"type": "UseMachineActionParameters", "Action": "UseMachine", "WalkSpeedRatio": 1,
                "RequestDelay": 0.5})


if __name__ == "__main__":
    main()
