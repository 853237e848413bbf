package quadrazo.bridgetest;

import java.util.ArrayList;
import java.util.List;

/**
 * An older host: no device id or version, checkPermission and showAd with other signatures,
 * a toast that throws, and only one of the entry points.
 */
public final class PartialHost {
    private static final List<String> calls = new ArrayList<>();

    private PartialHost() {}

    public static synchronized List<String> takeCalls() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    private static synchronized void record(String call) {
        calls.add(call);
    }

    public static int checkPermission(String name) { record("checkPermission(" + name + ")"); return 1; }
    public static void showAd(String kind) { record("showAd(" + kind + ")"); }
    public static void openCamera() { record("openCamera()"); }
    public static void displayToastMessage(String text) {
        record("displayToastMessage(" + text + ")");
        throw new IllegalStateException("no window for a toast");
    }

    public static native void btnEnable();
}
