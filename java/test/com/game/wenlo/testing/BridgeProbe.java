package com.game.wenlo.testing;

/**
 * Test-only: lets the bridge's tests see what arrived on the Java side and make the Java
 * side fail on purpose. Compiled into a folder of its own, never shipped with the game.
 */
public final class BridgeProbe {
    private BridgeProbe() {}

    private static String lastText;
    private static int lastNumber;
    private static boolean lastFlag;
    private static int calls;

    public static void Remember(String text, int number, boolean flag) {
        lastText = text;
        lastNumber = number;
        lastFlag = flag;
        ++calls;
    }

    /** True when the last Remember got exactly these values. */
    public static boolean RememberedExactly(String text, int number, boolean flag) {
        return text.equals(lastText) && number == lastNumber && flag == lastFlag;
    }

    /** Code point by code point, so that a wrong surrogate pair cannot pass. */
    public static boolean IsGrinningFaceAfter(String text, String prefix) {
        return text.length() == prefix.length() + 2 && text.startsWith(prefix)
                && text.codePointAt(prefix.length()) == 0x1F600;
    }

    public static boolean CalledTimes(int n) {
        return calls == n;
    }

    public static void Throw(String message) {
        throw new IllegalStateException(message);
    }

    public static boolean ThrowFromBool(int code) {
        throw new IllegalArgumentException("code " + code);
    }
}
