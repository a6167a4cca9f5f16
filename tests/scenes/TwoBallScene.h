// The scene file the scene tests open: two balls, gravity 2, the realistic model.
#pragma once

inline const char* const TwoBallScene =
    "ballbox scene 1\n"
    "Gravity 2\nLosses 0.5\nOffsetX 0.1\nOffsetY 0.2\nOffset 0.3\nExtendedPhysics false\n"
    "CollisionModel realistic\nRestitution 0.8\nWallRestitution 0.9 0.9 0.9 0.9\n"
    "Balls 2\n"
    "20 0.3 1 1 0 0 -2 3 0.01 0 0\n"
    "12 0.2 2 0 1 0 2 -3 0 0.02 0\n";
