// Stands in for the shell's offer-wall provider: loads the game's native library and reports
// earned points from a Java thread of its own, then ends the process at once, as a player
// leaving the app right after the wall would.
// Usage: java -cp <classes> com.vornik.vegetable.OfferWallCheck <path of libvegetable.so> <points>
package com.vornik.vegetable;

public class OfferWallCheck {
    public static void main(String[] args) throws InterruptedException {
        System.load(args[0]);
        final int points = Integer.parseInt(args[1]);
        Thread provider = new Thread(() -> new PointWall().sendEarnedPoint(points));
        provider.start();
        provider.join();
        System.out.println("REPORTED " + points);
        System.exit(0);
    }
}
