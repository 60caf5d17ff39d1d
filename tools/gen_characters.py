#!/usr/bin/env python3
"""Gives the character templates their bodies: a small articulated figure (torso, head, two
arms, two legs, each on a pivot at its joint) under each template's animated "Body", which the
CharacterRig component moves from the animation controller. Each kind has its colours and
proportions; accessories (the player's visor, the customers' bands, the workers' hats) sit on
the parts they belong to.

    tools/gen_characters.py        # rewrites assets/templates/{Player,Customer,...}.json
"""
import json
import os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
SKIN = "#F2C6A0"
ARROW = "#FF2D6F"           # the tutorial arrow, in the guide's colour
# The figure's parts are a few pixels across at the game's camera distance: they use the
# renderer's coarser primitives, which look the same there at a quarter of the triangles.
# The head's shells (face, hair, cap, helmet) keep the fine sphere: they lie within a few
# hundredths of each other, and at the coarse one the line where they cross turns jagged in
# the menu's close view.
CAPSULE, SPHERE, CYLINDER = "capsule_low", "sphere_low", "cylinder_low"
HEAD_SPHERE = "sphere"

# kind: shirt, trousers, build (shoulder width, torso height, limb thickness), accessory
KINDS = {
    "Player": {"shirt": "#2F6FEB", "pants": "#1B3D8F", "shoulders": 1.0, "height": 1.0,
               "limbs": 1.0, "accessory": "visor", "accent": "#FFFFFF"},
    "Customer": {"shirt": "#F08A5D", "pants": "#5B5F97", "shoulders": 0.95, "height": 0.95,
                 "limbs": 0.95, "accessory": "bands", "accent": "#FFFFFF"},
    "CustomerAthlete": {"shirt": "#B983FF", "pants": "#2E2E48", "shoulders": 1.15,
                        "height": 1.05, "limbs": 1.15, "accessory": "bands",
                        "accent": "#FFE066"},
    "WorkerFarmer": {"shirt": "#6BCB77", "pants": "#8D6E4C", "shoulders": 1.0, "height": 0.95,
                     "limbs": 1.0, "accessory": "straw_hat", "accent": "#F4D06F"},
    "WorkerMiner": {"shirt": "#9E9E9E", "pants": "#4A4A4A", "shoulders": 1.05, "height": 1.0,
                    "limbs": 1.05, "accessory": "helmet", "accent": "#FFC93C"},
}


def mesh(name, kind, color, position, scale, rotation=None):
    t = {"position": position, "scale": scale}
    if rotation:
        t["rotation"] = rotation
    return {"name": name, "transform": t,
            "components": [{"type": "MeshRenderer", "mesh": kind, "color": color}]}


def pivot(name, position, children):
    return {"name": name, "transform": {"position": position}, "children": children}


def r3(values):
    return [round(v, 3) for v in values]


def body_parts(k, accessory_parts):
    s, h, l = k["shoulders"], k["height"], k["limbs"]
    hip = 0.82
    shoulder = round(hip + 0.62 * h, 3)
    head_y = round(shoulder + 0.36, 3)
    arm_len = 0.34 * h
    leg_len = 0.41
    torso = pivot("Torso", [0, hip, 0], [
        mesh("Chest", CAPSULE, k["shirt"], r3([0, 0.36 * h, 0]), r3([0.62 * s, 0.42 * h, 0.42]))]
                  + accessory_parts.get("Torso", []))
    head = pivot("Head", [0, head_y, 0], [
        mesh("Face", HEAD_SPHERE, SKIN, [0, 0, 0], [0.46, 0.46, 0.46]),
        mesh("Hair", HEAD_SPHERE, "#3B2A20", [0, 0.07, -0.04], [0.47, 0.36, 0.46])]
                 + accessory_parts.get("Head", []))
    arms = [pivot("Arm" + side, r3([sign * 0.36 * s, shoulder, 0]), [
        mesh("Sleeve", CAPSULE, k["shirt"], r3([0, -0.16, 0]), r3([0.2 * l, 0.18, 0.2 * l])),
        mesh("Hand", SPHERE, SKIN, r3([0, -arm_len * 2 + 0.05, 0]), r3([0.17 * l] * 3)),
        mesh("Forearm", CAPSULE, SKIN, r3([0, -arm_len - 0.08, 0]),
             r3([0.15 * l, arm_len * 0.62, 0.15 * l]))] + accessory_parts.get("Arm" + side, []))
            for side, sign in (("L", -1), ("R", 1))]
    legs = [pivot("Leg" + side, r3([sign * 0.16 * s, hip, 0]), [
        mesh("Thigh", CAPSULE, k["pants"], r3([0, -leg_len, 0]), r3([0.24 * l, leg_len, 0.24 * l])),
        mesh("Shoe", "box", "#2B2B2B", r3([0, -leg_len * 2 + 0.04, 0.06]), r3([0.2 * l, 0.1, 0.32]))])
            for side, sign in (("L", -1), ("R", 1))]
    return [torso, head] + arms + legs


def accessories(k):
    a, accent = k["accessory"], k["accent"]
    if a == "visor":
        return {"Head": [mesh("Visor", "box", accent, [0, 0.12, 0.2], [0.5, 0.08, 0.3]),
                         mesh("Cap", HEAD_SPHERE, accent, [0, 0.1, -0.02], [0.5, 0.32, 0.5])]}
    if a == "bands":
        return {"Head": [{"name": "Headband", "transform": {"position": [0, 0.08, 0],
                                                            "scale": [0.5, 0.07, 0.5]},
                          "components": [{"type": "MeshRenderer", "mesh": CYLINDER,
                                          "color": accent}]}],
                "ArmR": [{"name": "Armband", "transform": {"position": [0, -0.22, 0],
                                                           "scale": [0.22, 0.06, 0.22]},
                          "components": [{"type": "MeshRenderer", "mesh": CYLINDER,
                                          "color": accent}]}]}
    if a == "straw_hat":
        return {"Head": [mesh("Brim", CYLINDER, accent, [0, 0.18, 0], [0.85, 0.03, 0.85]),
                         mesh("Crown", CYLINDER, accent, [0, 0.26, 0], [0.45, 0.14, 0.45])]}
    if a == "helmet":
        return {"Head": [mesh("Helmet", HEAD_SPHERE, accent, [0, 0.1, 0], [0.52, 0.4, 0.52]),
                         mesh("Lamp", CYLINDER, "#FFFFFF", [0, 0.14, 0.24], [0.1, 0.05, 0.1],
                              [90, 0, 0])]}
    return {}


def find(obj, name):
    for c in obj.get("children", []):
        if c["name"] == name:
            return c
    return None


def rig(name):
    path = os.path.join(ASSETS, "templates", name + ".json")
    with open(path) as f:
        template = json.load(f)
    body = find(find(template, "ModelPivot"), "Body")
    k = KINDS[name]
    # The animated body: the figure and the rig that moves it; references to the bands follow
    # them onto the head and the arm.
    body["children"] = body_parts(k, accessories(k))
    if not any(c["type"] == "CharacterRig" for c in body["components"]):
        body["components"].append({"type": "CharacterRig"})
    for c in template["components"]:
        if "m_headband" in c:
            c["m_headband"] = "/ModelPivot/Body/Head/Headband"
        if "m_armband" in c:
            c["m_armband"] = "/ModelPivot/Body/ArmR/Armband"
    if name == "Player":
        # The tutorial's arrow on the ground before the player, pointing along +z (the
        # indicator turns it towards the target): a shaft and a flat cone for the head.
        arrow = find(find(template, "Arrow"), "3DArrow")
        arrow["children"] = [
            mesh("Shaft", "box", ARROW, [0, 0.08, -0.25], [0.28, 0.08, 0.6]),
            mesh("Head", "cone", ARROW, [0, 0.08, 0.3], [0.7, 0.5, 0.16], [90, 0, 0])]
        # The count of carried items over the head, above the stacking gauge ("MAX" when full).
        canvas = find(template, "Canvas")
        if not any(c["type"] == "CarriedCount" for c in canvas["components"]):
            canvas["components"].append({"type": "CarriedCount"})
        canvas["children"] = [c for c in canvas.get("children", []) if c["name"] != "Count"] + [
            {"name": "Count", "active": False, "components": [
                {"type": "UIRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                 "pivot": [0.5, 0], "anchoredPosition": [0, 16], "sizeDelta": [170, 86]},
                {"type": "Image", "color": "#000000A0", "sprite": "circle"}],
             "children": [{"name": "Label", "components": [
                 {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                 {"type": "Label", "text": "", "fontSize": 66, "bold": True,
                  "alignment": "Center", "color": "#FFFFFF", "raycastTarget": False}]}]}]
    with open(path, "w") as f:
        json.dump(template, f, indent=1)
        f.write("\n")


def main():
    for name in KINDS:
        rig(name)


if __name__ == "__main__":
    main()
