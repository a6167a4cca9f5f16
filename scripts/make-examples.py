#!/usr/bin/env python3
"""Writes the example scenes of examples/ (run once; the files are kept in the tree).

Speeds are world units per step and are subtracted from the position: a ball with a
negative SpeedX moves to the right. Every scene is made from fixed seeds, so running this
again writes the same files."""
import math
import os
import random

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
INF = float("inf")


def real(value):
    if value == INF:
        return "inf"
    text = repr(float(value))
    return text


def write(name, description, balls, gravity=9.81, model="realistic", restitution=1.0,
          walls=(1.0, 1.0, 1.0, 1.0), losses=1.0):
    lines = [
        "ballbox scene 1",
        "Description " + description,
        "Gravity " + real(gravity),
        "Losses " + real(losses),
        "OffsetX 0.05",
        "OffsetY 0.05",
        "Offset 0.01",
        "ExtendedPhysics true",
        "CollisionModel " + model,
        "Restitution " + real(restitution),
        "# WallRestitution: top, bottom, right, left",
        "WallRestitution " + " ".join(real(w) for w in walls),
        "# Balls, oldest first: Polygons Radius Weight ColorR ColorG ColorB X Y SpeedX SpeedY "
        "TimeStep",
        "Balls %d" % len(balls),
    ]
    for ball in balls:
        polygons, radius, weight, r, g, b, x, y, sx, sy = ball
        lines.append(" ".join([str(polygons)] + [real(v) for v in
                                                 (radius, weight, r, g, b, x, y, sx, sy, 0.0)]))
    with open(os.path.join(FOLDER, name + ".ballscene"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def r3(value):
    return round(value, 3)


def newtons_cradle():
    balls = [(24, 0.4, 1.0, 0.8, 0.8, 0.85, r3(-0.801 * i + 1.602), 0.0, 0.0, 0.0) for i in range(5)]
    balls.append((24, 0.4, 1.0, 1.0, 0.3, 0.2, -4.0, 0.0, -0.04, 0.0))
    write("newtons-cradle", "Newton's cradle: one ball strikes a row of five and one flies off",
          balls, gravity=0.0)


def billiard_break():
    balls = []
    radius = 0.25
    colours = [(1.0, 0.85, 0.1), (0.1, 0.3, 0.9), (0.9, 0.1, 0.1), (0.5, 0.1, 0.6),
               (1.0, 0.5, 0.0), (0.1, 0.6, 0.2), (0.6, 0.2, 0.1), (0.1, 0.1, 0.1)]
    index = 0
    for row in range(5):
        for place in range(row + 1):
            x = 1.5 + row * radius * math.sqrt(3.0) * 1.001
            y = (place - row / 2.0) * 2.0 * radius * 1.001
            r, g, b = colours[index % len(colours)]
            balls.append((20, radius, 1.0, r, g, b, r3(x), r3(y), 0.0, 0.0))
            index += 1
    balls.append((20, radius, 1.0, 1.0, 1.0, 1.0, -3.0, 0.01, -0.12, 0.0))
    write("billiard-break", "A billiard break: the cue ball scatters a triangle of fifteen",
          balls, gravity=0.0, restitution=0.95, walls=(0.9, 0.9, 0.9, 0.9))


def gas():
    rng = random.Random(2000)
    balls = []
    side = 20
    spacing = 10.0 / side
    for row in range(side):
        for column in range(side):
            angle = rng.uniform(0.0, 2.0 * math.pi)
            speed = 0.03
            x = -5.0 + spacing * (column + 0.5)
            y = -5.0 + spacing * (row + 0.5)
            balls.append((12, 0.05, 1.0, 0.3, 0.6, 1.0, r3(x), r3(y),
                          speed * math.cos(angle), speed * math.sin(angle)))
    write("gas", "A gas in a box: 400 small balls, elastic, no gravity (F2, Gas)", balls,
          gravity=0.0)


def heavy_and_light():
    balls = [(32, 1.0, 100.0, 0.2, 0.3, 0.9, -3.0, 0.0, -0.02, 0.0)]
    for i in range(6):
        balls.append((16, 0.2, 1.0, 1.0, 0.8, 0.2, 0.5 + 0.7 * i, -1.5 + 0.6 * i, 0.0, 0.0))
    write("heavy-and-light", "Heavy and light: a ball of weight 100 sweeps through six of "
          "weight 1", balls, gravity=0.0)


def galton_board():
    rng = random.Random(7)
    balls = []
    spacing = 0.6
    for row in range(8):
        y = 3.0 - row * 0.5
        count = 13 if row % 2 == 0 else 12
        for place in range(count):
            x = (place - (count - 1) / 2.0) * spacing
            balls.append((12, 0.07, INF, 0.6, 0.6, 0.6, r3(x), r3(y), 0.0, 0.0))
    for column in range(15):
        x = (column - 7) * spacing
        for level in range(7):
            balls.append((12, 0.07, INF, 0.6, 0.6, 0.6, r3(x), r3(-4.9 + level * 0.28), 0.0,
                          0.0))
    for drop in range(150):
        x = rng.uniform(-0.15, 0.15)
        y = 3.8 + (drop % 10) * 0.12
        balls.append((12, 0.08, 1.0, 1.0, 0.4, 0.1, r3(x), r3(y + 0.12 * (drop // 10)), 0.0,
                      0.0))
    write("galton-board", "A Galton board: 150 balls fall through fixed pegs into bins",
          balls, gravity=1.0, restitution=0.5, walls=(0.5, 0.5, 0.5, 0.5))


def pile():
    rng = random.Random(3000)
    balls = []
    for index in range(3000):
        column = index % 60
        row = index // 60
        x = -4.9 + column * 0.165 + rng.uniform(-0.01, 0.01)
        y = -4.9 + row * 0.165
        balls.append((8, 0.07, rng.uniform(0.5, 2.0), rng.random(), rng.random(), rng.random(),
                      r3(x), r3(y), 0.0, 0.0))
    write("pile", "A pile of 3,000: small balls fall and settle into a heap", balls,
          restitution=0.5, walls=(0.5, 0.5, 0.5, 0.5))


def rain():
    rng = random.Random(11)
    balls = []
    for index in range(400):
        x = rng.uniform(-4.9, 4.9)
        y = rng.uniform(0.0, 4.9)
        balls.append((10, 0.04, 1.0, 0.4, 0.6, 1.0, r3(x), r3(y), rng.uniform(-0.002, 0.002),
                      0.02))
    write("rain", "Rain: 400 drops fall and splash on the floor", balls, restitution=0.3,
          walls=(0.3, 0.3, 0.3, 0.3))


if __name__ == "__main__":
    newtons_cradle()
    billiard_break()
    gas()
    heavy_and_light()
    galton_board()
    pile()
    rain()
