package com.game.wenlo.androidbase;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.DirectoryStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.ThreadLocalRandom;
import java.util.regex.Pattern;

/**
 * The desktop build of the game's Android support class: the same static methods the
 * Android build has, called by the game through JNI. There is no notification service on
 * the desktop, so the pending reminders are kept in the data folder as notifications.json,
 * in the very format (byte for byte) the native stand-in writes, so that either bridge
 * reads what the other left behind. The reader takes and refuses the same files as the
 * native one (src/engine/backends/desktop/NotificationSchedule.h states the rules), and
 * every change is made under the same lock on what the file holds at that moment, so that
 * games sharing a data folder, through either bridge, keep each other's changes.
 *
 * The host (the game's JNI bridge) calls Init first and provides the natives: the device
 * clock, which under automation is simulated and must not be read from the wall, the
 * game's diagnostic log, and the schedule's lock (a flock(2), which Java cannot take).
 */
public final class AndroidBase {
    private AndroidBase() {}

    private static final class Pending {
        int id;
        int delayDays;
        boolean repeat;
        String ticker;
        String title;
        String text;
        long scheduledAt; // device clock, microseconds of the local calendar
    }

    private static final int LOG_INFO = 0;
    private static final int LOG_ERROR = 2;
    private static final int MAX_DEPTH = 64;
    private static final String FILE_NAME = "notifications.json";
    private static final String LOCK_NAME = "notifications.lock";
    private static final Pattern STRAY = Pattern.compile("\\.notifications\\.json\\.tmp-([A-Za-z0-9]{6}|[0-9a-f]{1,12})");
    private static final String TEMP_LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

    private static String folder;
    private static String file;
    private static final TreeMap<Integer, Pending> pending = new TreeMap<>();
    private static String loggedDamage = "";
    private static int batchDepth;
    private static boolean batchChanged;
    private static int batchLock = -1;

    // ---- provided by the host -----------------------------------------------------------

    private static native long DeviceNowMicros();

    private static native void NativeLog(int level, String message);

    /**
     * A handle >= 0 while the lock is held, -1 when the host does without it, LOCK_BUSY when
     * another game held it past the host's wait: the schedule is then left as it is.
     */
    private static native int NativeLockSchedule(String folder);

    private static final int LOCK_BUSY = -2;
    /** A schedule larger than this is damaged: six reminders take under 2 KB. */
    private static final long MAX_BYTES = 1L << 20;

    private static native void NativeUnlockSchedule(int handle);

    private static long nowMicros() {
        try {
            return DeviceNowMicros();
        } catch (UnsatisfiedLinkError e) {
            // Run outside the game: the local wall clock, in the same unit.
            java.time.LocalDateTime t = java.time.LocalDateTime.now();
            return t.toEpochSecond(java.time.ZoneOffset.UTC) * 1_000_000L + t.getNano() / 1000;
        }
    }

    private static void log(int level, String message) {
        try {
            NativeLog(level, message);
        } catch (UnsatisfiedLinkError e) {
            System.err.println(message);
        }
    }

    // Outside the game there is no flock: a lock of Java's own, which keeps other Java
    // processes out.
    private static FileChannel aloneChannel;
    private static FileLock aloneLock;

    private static int lock() {
        try {
            return NativeLockSchedule(folder);
        } catch (UnsatisfiedLinkError e) {
            try {
                aloneChannel = FileChannel.open(Paths.get(folder, LOCK_NAME), StandardOpenOption.CREATE,
                        StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS);
                aloneLock = aloneChannel.lock();
            } catch (IOException | RuntimeException ignored) {
                // Done without, as the host does.
            }
            return -1;
        }
    }

    private static void unlock(int handle) {
        try {
            NativeUnlockSchedule(handle);
        } catch (UnsatisfiedLinkError e) {
            try {
                if (aloneLock != null) aloneLock.release();
                if (aloneChannel != null) aloneChannel.close();
            } catch (IOException ignored) {
                // Closing frees the lock in any case.
            }
            aloneLock = null;
            aloneChannel = null;
        }
    }

    /** Where the schedule lives; clears what killed writes left and reads the schedule. */
    public static void Init(String dataDir) {
        folder = dataDir;
        file = dataDir + "/" + FILE_NAME;
        batchDepth = 0;
        int handle = lock();
        try {
            if (handle != LOCK_BUSY) removeStrayTemporaries();
            load();
        } finally {
            unlock(handle);
        }
    }

    // ---- the methods the game calls -----------------------------------------------------

    public static void SetNotification(String ticker, String title, String text, int nid, int delayDay) {
        schedule(ticker, title, text, nid, delayDay, false);
    }

    public static void SetRepeatNotification(String ticker, String title, String text, int nid, int delay) {
        schedule(ticker, title, text, nid, delay, true);
    }

    /** Harmless for an id with nothing scheduled. */
    public static void CancelPendingNotification(int id) {
        change(() -> pending.remove(id) != null);
    }

    /** Nothing is shown on the desktop: the pending ones stay. */
    public static void ClearShowingNotification() {}

    public static void JumpToMarket() {
        log(LOG_INFO, "store page: the desktop build has no store to open (JumpToMarket)");
    }

    public static void JumpToMarketByPackageName(String packageName, boolean isGoogle) {
        log(LOG_INFO, "store page for " + packageName + ": the desktop build has no store to open");
    }

    public static boolean IsLaterTo19() {
        long microsOfDay = Math.floorMod(nowMicros(), 86_400_000_000L);
        return microsOfDay / 3_600_000_000L >= 19;
    }

    /**
     * The calls until the matching EndChanges are one change of the schedule, written once at
     * the end: all of them (keep) or none. Batches nest; the outermost one decides.
     */
    public static void BeginChanges() {
        requireInit();
        if (batchDepth++ > 0) return;
        batchLock = lock();
        load();
        batchChanged = false;
    }

    public static void EndChanges(boolean keep) {
        if (batchDepth == 0 || --batchDepth > 0) return;
        try {
            if (keep && batchChanged && batchLock != LOCK_BUSY) save();
            if (batchLock == LOCK_BUSY) load();  // what was changed in memory is not the schedule
        } finally {
            unlock(batchLock);
            batchLock = -1;
        }
    }

    /** The automation's view of the device: what is pending, in the schedule file's format. */
    public static String PendingNotifications() {
        requireInit();
        if (batchDepth == 0) load();
        return text();
    }

    // ---- the schedule -------------------------------------------------------------------

    private interface Change {
        /** True when it changed the schedule. */
        boolean apply();
    }

    /** On the schedule as the file holds it now, under the lock; inside a batch, on its copy. */
    private static void change(Change c) {
        requireInit();
        if (batchDepth > 0) {
            if (c.apply()) batchChanged = true;
            return;
        }
        int handle = lock();
        try {
            load();
            if (handle != LOCK_BUSY && c.apply()) save();
        } finally {
            unlock(handle);
        }
    }

    private static void schedule(String ticker, String title, String text, int nid, int delay, boolean repeat) {
        Pending n = new Pending();
        n.id = nid;
        n.delayDays = delay;
        n.repeat = repeat;
        n.ticker = ticker == null ? "" : ticker;
        n.title = title == null ? "" : title;
        n.text = text == null ? "" : text;
        n.scheduledAt = nowMicros();
        change(() -> {
            pending.put(nid, n);
            return true;
        });
    }

    private static void requireInit() {
        if (file == null) throw new IllegalStateException("AndroidBase.Init(dataDir) was not called");
    }

    private static String kindOf(BasicFileAttributes a) {
        if (a.isSymbolicLink()) return "a symbolic link";
        if (a.isDirectory()) return "a folder";
        return "not a regular file";
    }

    private static void removeStrayTemporaries() {
        int removed = 0;
        try (DirectoryStream<Path> entries = Files.newDirectoryStream(Paths.get(folder))) {
            for (Path p : entries) {
                if (!STRAY.matcher(p.getFileName().toString()).matches()) continue;
                if (!Files.isRegularFile(p, LinkOption.NOFOLLOW_LINKS)) continue;
                try {
                    if (Files.deleteIfExists(p)) ++removed;
                } catch (IOException ignored) {
                    // Left for a later start.
                }
            }
        } catch (IOException | RuntimeException ignored) {
            // No folder to clean.
        }
        if (removed > 0) {
            log(LOG_INFO, "notification schedule: removed " + removed
                    + " temporary file(s) that interrupted writes left in " + folder);
        }
    }

    /** The schedule the file holds now; a damaged one reads empty and is logged once. */
    private static void load() {
        pending.clear();
        Path path = Paths.get(file);
        BasicFileAttributes attributes;
        try {
            attributes = Files.readAttributes(path, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        } catch (NoSuchFileException e) {
            loggedDamage = "";
            return;
        } catch (IOException e) {
            attributes = null;
        }
        String why;
        try {
            // Only a regular file is read: a FIFO would block the game, a link lead elsewhere.
            if (attributes != null && !attributes.isRegularFile()) {
                throw new IOException(file + " is " + kindOf(attributes) + ", not a regular file");
            }
            if (attributes != null && attributes.size() > MAX_BYTES) {
                throw new IOException("it is larger than " + (MAX_BYTES >> 20) + " MB, more than any schedule takes");
            }
            String content = StandardCharsets.UTF_8.newDecoder()
                    .onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT)
                    .decode(ByteBuffer.wrap(readBounded(path))).toString();
            if (content.startsWith("\uFEFF")) content = content.substring(1);
            read(new JsonReader(content).document());
            loggedDamage = "";
            return;
        } catch (IOException | RuntimeException e) {
            why = describe(e);
            pending.clear();
        }
        // A damaged schedule loses only reminders, which the next start renews.
        String identity = (attributes == null ? "?" : attributes.fileKey() + ":" + attributes.size() + ":"
                + attributes.lastModifiedTime()) + ":" + why;
        if (!identity.equals(loggedDamage)) {
            loggedDamage = identity;
            log(LOG_ERROR, "notification schedule " + file + " cannot be read, starting empty: " + why);
        }
    }

    /** The file's bytes, never more than one past MAX_BYTES, even of a file that grows. */
    private static byte[] readBounded(Path path) throws IOException {
        byte[] bytes;
        try (InputStream in = Files.newInputStream(path, LinkOption.NOFOLLOW_LINKS)) {
            bytes = in.readNBytes((int) MAX_BYTES + 1);
        }
        if (bytes.length > MAX_BYTES) {
            throw new IOException("it is larger than " + (MAX_BYTES >> 20) + " MB, more than any schedule takes");
        }
        return bytes;
    }

    private static void read(Object doc) throws IOException {
        if (!(doc instanceof Map)) throw new IOException("the document is not an object");
        Object items = ((Map<?, ?>) doc).get("pending");
        if (!(items instanceof List)) throw new IOException("key 'pending' is missing or not an array");
        List<?> list = (List<?>) items;
        for (int i = 0; i < list.size(); ++i) {
            String where = "pending entry " + (i + 1);
            if (!(list.get(i) instanceof Map)) throw new IOException(where + " is not an object");
            Map<?, ?> m = (Map<?, ?>) list.get(i);
            Pending n = new Pending();
            n.id = intField(m, "id", where);
            n.delayDays = intField(m, "delay_days", where);
            n.ticker = textField(m, "ticker", where);
            n.title = textField(m, "title", where);
            n.text = textField(m, "text", where);
            // May be absent, but never null.
            if (m.containsKey("repeat")) {
                Object repeat = m.get("repeat");
                if (!(repeat instanceof Boolean)) throw new IOException(where + ": 'repeat' is not a boolean");
                n.repeat = (Boolean) repeat;
            }
            if (m.containsKey("scheduled_at")) {
                Object at = m.get("scheduled_at");
                if (!(at instanceof Long)) throw new IOException(where + ": 'scheduled_at' is not a whole number of 64 bits");
                n.scheduledAt = (Long) at;
            }
            if (pending.containsKey(n.id)) throw new IOException(where + ": id " + n.id + " appears twice");
            pending.put(n.id, n);
        }
    }

    private static int intField(Map<?, ?> m, String key, String where) throws IOException {
        Object v = m.get(key);
        if (!(v instanceof Long)) throw new IOException(where + ": '" + key + "' is missing or not a whole number");
        long n = (Long) v;
        if (n < Integer.MIN_VALUE || n > Integer.MAX_VALUE) {
            throw new IOException(where + ": '" + key + "' " + n + " does not fit 32 bits");
        }
        return (int) n;
    }

    private static String textField(Map<?, ?> m, String key, String where) throws IOException {
        Object v = m.get(key);
        if (!(v instanceof String)) throw new IOException(where + ": '" + key + "' is missing or not a text");
        return (String) v;
    }

    private static String text() {
        StringBuilder out = new StringBuilder();
        if (pending.isEmpty()) {
            out.append("{\n  \"pending\": []\n}\n");
            return out.toString();
        }
        out.append("{\n  \"pending\": [\n");
        boolean first = true;
        for (Pending n : pending.values()) {
            if (!first) out.append(",\n");
            first = false;
            // Keys in sorted order, as the native stand-in's JSON library writes them.
            out.append("    {\n");
            out.append("      \"delay_days\": ").append(n.delayDays).append(",\n");
            out.append("      \"id\": ").append(n.id).append(",\n");
            out.append("      \"repeat\": ").append(n.repeat).append(",\n");
            out.append("      \"scheduled_at\": ").append(n.scheduledAt).append(",\n");
            out.append("      \"text\": ").append(quote(n.text)).append(",\n");
            out.append("      \"ticker\": ").append(quote(n.ticker)).append(",\n");
            out.append("      \"title\": ").append(quote(n.title)).append("\n");
            out.append("    }");
        }
        out.append("\n  ]\n}\n");
        return out.toString();
    }

    private static void save() {
        requireInit();
        Path target = Paths.get(file);
        try {
            // The rename would put ours in place of a link or a FIFO that someone made there.
            if (Files.exists(target, LinkOption.NOFOLLOW_LINKS) && !Files.isRegularFile(target, LinkOption.NOFOLLOW_LINKS)) {
                BasicFileAttributes a = Files.readAttributes(target, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
                log(LOG_ERROR, "notification schedule not saved: " + file + " is " + kindOf(a)
                        + ", not a regular file, and the game replaces only regular files");
                return;
            }
            writeAtomically(target, text());
        } catch (IOException | RuntimeException e) {
            log(LOG_ERROR, "notification schedule not saved: cannot write " + file + ": " + describe(e));
        }
    }

    static String quote(String s) {
        StringBuilder b = new StringBuilder(s.length() + 2).append('"');
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '"': b.append("\\\""); break;
                case '\\': b.append("\\\\"); break;
                case '\b': b.append("\\b"); break;
                case '\f': b.append("\\f"); break;
                case '\n': b.append("\\n"); break;
                case '\r': b.append("\\r"); break;
                case '\t': b.append("\\t"); break;
                default:
                    if (c < 0x20) {
                        b.append(String.format("\\u%04x", (int) c));
                    } else {
                        b.append(c);
                    }
            }
        }
        return b.append('"').toString();
    }

    private static String temporarySuffix() {
        StringBuilder b = new StringBuilder(6);
        for (int i = 0; i < 6; ++i) b.append(TEMP_LETTERS.charAt(ThreadLocalRandom.current().nextInt(TEMP_LETTERS.length())));
        return b.toString();
    }

    /**
     * A temporary file beside the target, flushed to disk, then renamed over it: a failed
     * write (full disk, read-only folder) never destroys the earlier schedule.
     */
    private static void writeAtomically(Path target, String text) throws IOException {
        Path dir = target.toAbsolutePath().getParent();
        byte[] bytes = encode(text);
        Path temp = null;
        for (int attempt = 0; temp == null; ++attempt) {
            Path candidate = dir.resolve("." + target.getFileName() + ".tmp-" + temporarySuffix());
            try {
                // Created with the usual permissions (the umask's), unlike a temp file.
                Files.createFile(candidate);
                temp = candidate;
            } catch (FileAlreadyExistsException e) {
                if (attempt > 100) throw e;
            }
        }
        try {
            if (Files.exists(target, LinkOption.NOFOLLOW_LINKS)) {
                try {
                    Files.setPosixFilePermissions(temp, Files.getPosixFilePermissions(target, LinkOption.NOFOLLOW_LINKS));
                } catch (UnsupportedOperationException ignored) {
                    // Not a POSIX file system: the usual permissions stay.
                }
            }
            try (FileChannel ch = FileChannel.open(temp, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS)) {
                ByteBuffer buffer = ByteBuffer.wrap(bytes);
                while (buffer.hasRemaining()) ch.write(buffer);
                ch.force(true);
            }
            Files.move(temp, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } catch (IOException | RuntimeException e) {
            try {
                Files.deleteIfExists(temp);
            } catch (IOException ignored) {
                // The write has failed already; a stray temporary file is removed at the next start.
            }
            throw e;
        }
        // Make the rename itself durable; a folder that cannot be synced is not an error.
        try (FileChannel d = FileChannel.open(dir, StandardOpenOption.READ)) {
            d.force(true);
        } catch (IOException ignored) {
            // As above.
        }
    }

    private static byte[] encode(String text) throws CharacterCodingException {
        ByteBuffer b = StandardCharsets.UTF_8.newEncoder()
                .onMalformedInput(CodingErrorAction.REPLACE)
                .onUnmappableCharacter(CodingErrorAction.REPLACE)
                .encode(CharBuffer.wrap(text));
        byte[] out = new byte[b.remaining()];
        b.get(out);
        return out;
    }

    /** The system's reason, as the native side words it ("No space left on device"). */
    private static String describe(Exception e) {
        if (e instanceof AccessDeniedException) return "Permission denied";
        if (e instanceof NoSuchFileException) return "No such file or directory";
        if (e instanceof CharacterCodingException) return "invalid UTF-8 (" + e + ")";
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            return ((FileSystemException) e).getReason();
        }
        return e.getMessage() != null ? e.getMessage() : e.toString();
    }

    /**
     * Just enough JSON to read back the schedule, by the grammar of RFC 8259 and no more:
     * objects, arrays, texts, numbers, literals. Whole numbers that fit 64 bits are Long,
     * every other number a finite Double; a later duplicate key replaces the earlier one.
     */
    private static final class JsonReader {
        private final String s;
        private int i;

        JsonReader(String s) {
            this.s = s;
        }

        Object document() throws IOException {
            Object v = value(0);
            skipSpace();
            if (i != s.length()) throw error("unexpected text after the document");
            return v;
        }

        private IOException error(String what) {
            return new IOException("JSON at offset " + i + ": " + what);
        }

        private void skipSpace() {
            while (i < s.length()) {
                char c = s.charAt(i);
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
                ++i;
            }
        }

        private Object value(int depth) throws IOException {
            if (depth > MAX_DEPTH) throw error("nested deeper than " + MAX_DEPTH);
            skipSpace();
            if (i >= s.length()) throw error("unexpected end");
            char c = s.charAt(i);
            switch (c) {
                case '{': return object(depth);
                case '[': return array(depth);
                case '"': return text();
                case 't': return literal("true", Boolean.TRUE);
                case 'f': return literal("false", Boolean.FALSE);
                case 'n': return literal("null", null);
                default:
                    if (c == '-' || (c >= '0' && c <= '9')) return number();
                    throw error("unexpected character '" + c + "'");
            }
        }

        private Object literal(String word, Object v) throws IOException {
            if (!s.startsWith(word, i)) throw error("unexpected word");
            i += word.length();
            return v;
        }

        private boolean digit() {
            return i < s.length() && s.charAt(i) >= '0' && s.charAt(i) <= '9';
        }

        private void digits() throws IOException {
            if (!digit()) throw error("a digit expected");
            while (digit()) ++i;
        }

        private Object number() throws IOException {
            int start = i;
            if (s.charAt(i) == '-') ++i;
            if (i < s.length() && s.charAt(i) == '0') {
                ++i;  // no leading zeros
            } else {
                digits();
            }
            boolean integral = true;
            if (i < s.length() && s.charAt(i) == '.') {
                ++i;
                digits();
                integral = false;
            }
            if (i < s.length() && (s.charAt(i) == 'e' || s.charAt(i) == 'E')) {
                ++i;
                if (i < s.length() && (s.charAt(i) == '+' || s.charAt(i) == '-')) ++i;
                digits();
                integral = false;
            }
            String t = s.substring(start, i);
            if (integral) {
                try {
                    return Long.parseLong(t);
                } catch (NumberFormatException e) {
                    // Beyond 64 bits: a Double, as the native reader makes it.
                }
            }
            double d = Double.parseDouble(t);
            if (Double.isInfinite(d)) throw error("number overflow " + t);
            return d;
        }

        private int hex4() throws IOException {
            if (i + 4 > s.length()) throw error("short \\u escape");
            int v = 0;
            for (int k = 0; k < 4; ++k) {
                int h = Character.digit(s.charAt(i + k), 16);
                char c = s.charAt(i + k);
                boolean ascii = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                if (h < 0 || !ascii) throw error("bad \\u escape");
                v = v * 16 + h;
            }
            i += 4;
            return v;
        }

        private String text() throws IOException {
            StringBuilder b = new StringBuilder();
            ++i; // the opening quote
            while (true) {
                if (i >= s.length()) throw error("unterminated text");
                char c = s.charAt(i++);
                if (c == '"') return b.toString();
                if (c < 0x20) throw error("control character in a text");
                if (c != '\\') {
                    b.append(c);
                    continue;
                }
                if (i >= s.length()) throw error("unterminated escape");
                char e = s.charAt(i++);
                switch (e) {
                    case '"': b.append('"'); break;
                    case '\\': b.append('\\'); break;
                    case '/': b.append('/'); break;
                    case 'b': b.append('\b'); break;
                    case 'f': b.append('\f'); break;
                    case 'n': b.append('\n'); break;
                    case 'r': b.append('\r'); break;
                    case 't': b.append('\t'); break;
                    case 'u': {
                        int u = hex4();
                        if (u >= 0xDC00 && u <= 0xDFFF) throw error("a low surrogate without its high one");
                        if (u >= 0xD800 && u <= 0xDBFF) {
                            if (!s.startsWith("\\u", i)) throw error("a high surrogate without its low one");
                            i += 2;
                            int low = hex4();
                            if (low < 0xDC00 || low > 0xDFFF) throw error("a high surrogate without its low one");
                            b.append((char) u).append((char) low);
                        } else {
                            b.append((char) u);
                        }
                        break;
                    }
                    default:
                        throw error("bad escape \\" + e);
                }
            }
        }

        private List<Object> array(int depth) throws IOException {
            List<Object> out = new ArrayList<>();
            ++i;
            skipSpace();
            if (i < s.length() && s.charAt(i) == ']') {
                ++i;
                return out;
            }
            while (true) {
                out.add(value(depth + 1));
                skipSpace();
                if (i >= s.length()) throw error("unterminated array");
                char c = s.charAt(i++);
                if (c == ']') return out;
                if (c != ',') throw error("expected ',' or ']'");
            }
        }

        private Map<String, Object> object(int depth) throws IOException {
            Map<String, Object> out = new LinkedHashMap<>();
            ++i;
            skipSpace();
            if (i < s.length() && s.charAt(i) == '}') {
                ++i;
                return out;
            }
            while (true) {
                skipSpace();
                if (i >= s.length() || s.charAt(i) != '"') throw error("expected a key");
                String key = text();
                skipSpace();
                if (i >= s.length() || s.charAt(i) != ':') throw error("expected ':'");
                ++i;
                out.put(key, value(depth + 1));
                skipSpace();
                if (i >= s.length()) throw error("unterminated object");
                char c = s.charAt(i++);
                if (c == '}') return out;
                if (c != ',') throw error("expected ',' or '}'");
            }
        }
    }
}
