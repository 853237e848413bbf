package quadrazo.bridgetest;

/** A host whose texts are null and whose permission check throws. */
public final class NullHost {
    private NullHost() {}

    public static String getUniqueID() { return null; }
    public static String getVersion() { return null; }
    public static boolean checkPermission(String name) {
        throw new SecurityException("permission service gone");
    }
}
