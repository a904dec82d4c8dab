// Loads the game's native library into a real JVM and checks the game's own side of the
// shell: its external calls reach the shell's activity, and offer-wall reports from many
// Java threads all arrive.
// Usage: java -cp <classes> com.vornik.vegetable.GameShellCheck <path of libvegetable.so>
package com.vornik.vegetable;

import com.vornik.utils.PluginManager;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public class GameShellCheck {
    // The game's requests made natively; "" when each was taken by the shell.
    static native String makeGameRequests();
    // Offer-wall points the native side holds and has not credited yet.
    static native long pendingPoints();

    public static void main(String[] args) throws InterruptedException {
        System.load(args[0]);
        String problems = makeGameRequests();
        List<String> expected = Arrays.asList("InsertAD|gameover||", "exitGame|||");
        List<String> got;
        synchronized (PluginManager.calls) {
            got = new ArrayList<>(PluginManager.calls);
        }
        if (!got.equals(expected)) problems += "shell received " + got + "; ";

        long before = pendingPoints();
        PointWall wall = new PointWall();
        wall.sendEarnedPoint(30);
        wall.sendEarnedPoint(20);
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < 8; ++t) {
            Thread thread = new Thread(() -> {
                for (int i = 0; i < 1000; ++i) wall.sendEarnedPoint(1);
            });
            threads.add(thread);
            thread.start();
        }
        for (Thread thread : threads) thread.join();
        long arrived = pendingPoints() - before;
        if (arrived != 8050) problems += "offer wall: " + arrived + " of 8050 points arrived; ";

        if (problems.isEmpty()) {
            System.out.println("SHELL OK");
            System.exit(0);
        }
        System.out.println("SHELL FAILED: " + problems);
        System.exit(1);
    }
}
