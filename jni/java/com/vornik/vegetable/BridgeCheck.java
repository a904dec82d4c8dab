// Loads the game's native library into a real JVM and lets its test entry point drive the
// Java bridge against the test shell; then checks what the shell received.
// Usage: java -cp <classes> com.vornik.vegetable.BridgeCheck <path of libvegetable.so>, or
// through AppLoader, so that the shell's classes come from an app class loader of their own.
package com.vornik.vegetable;

import com.vornik.utils.PluginManager;
import java.util.Arrays;
import java.util.List;

public class BridgeCheck {
    static native String runChecks();

    public static void main(String[] args) {
        System.load(args[0]);
        String problems = runChecks();
        List<String> expected = Arrays.asList("Share|/data/share.png||",
            "MoreGame|pointWall|\u00e9\u4e2d|\ud83d\ude00", "RateGame|pointWall||");
        List<String> got;
        synchronized (PluginManager.calls) {
            got = new java.util.ArrayList<>(PluginManager.calls);
        }
        if (!got.equals(expected)) problems += "shell received " + got + "; ";
        if (problems.isEmpty()) {
            System.out.println("BRIDGE OK");
            System.exit(0);
        }
        System.out.println("BRIDGE FAILED: " + problems);
        System.exit(1);
    }
}
