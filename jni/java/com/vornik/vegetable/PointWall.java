// Stands in for the shell's offer wall: reports earned points to the native side, on
// whatever thread the wall's provider calls back on.
package com.vornik.vegetable;

public class PointWall {
    public native void sendEarnedPoint(int points);
}
