// Loaded into the program (LD_PRELOAD) by the Wayland smoke test. The headless compositor
// has no input devices, so no click can come from it, and neither GTK's test clicks
// (gdk_test_simulate_button answers FALSE on Wayland) nor XTest reach a Wayland window.
// This reads "X Y" lines from the pipe named by PATCHDESK_CLICKS and gives the widget
// under that point of the main window's client area (below the title bar GTK draws on
// Wayland) a press and a release, as GTK's event dispatch would; wx and the program then
// take them as a real click. "maximize" asks the compositor to maximize the window, as
// the title bar's button does. Everything from
// GTK's event dispatch on, wx and the program included, runs as for a real pointer.
#include <gtk/gtk.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The deepest visible window under (x, y), which is where GTK delivers a real click;
// x and y come back relative to it.
GdkWindow* WindowAt(GdkWindow* window, int& x, int& y)
{
    GList* children = gdk_window_peek_children(window);
    for (GList* item = children; item; item = item->next) {
        GdkWindow* child = GDK_WINDOW(item->data);
        int left = 0, top = 0;
        gdk_window_get_position(child, &left, &top);
        const int width = gdk_window_get_width(child);
        const int height = gdk_window_get_height(child);
        if (!gdk_window_is_visible(child) || x < left || y < top || x >= left + width || y >= top + height)
            continue;
        x -= left;
        y -= top;
        return WindowAt(child, x, y);
    }
    return window;
}

GtkWindow* MainWindow()
{
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        const gchar* title = gtk_window_get_title(GTK_WINDOW(item->data));
        if (title && g_str_has_prefix(title, "Brio-NET PatchDesk") && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            found = GTK_WINDOW(item->data);
    }
    g_list_free(windows);
    return found;
}

void SendButton(GdkEventType type, GdkWindow* window, int x, int y)
{
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.send_event = FALSE;
    event->button.time = GDK_CURRENT_TIME;
    event->button.x = x;
    event->button.y = y;
    event->button.button = 1;
    event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    // Straight to the widget that owns the window: with no seat there is no pointer
    // device, and GTK's grab bookkeeping for a click would fail on that.
    gpointer widget = nullptr;
    gdk_window_get_user_data(window, &widget);
    if (widget)
        gtk_propagate_event(GTK_WIDGET(widget), event);
    gdk_event_free(event);
}

void Click(int x, int y)
{
    GtkWindow* main = MainWindow();
    if (!main) {
        std::fprintf(stderr, "clicks: no main window to click on\n");
        return;
    }
    gtk_widget_translate_coordinates(gtk_bin_get_child(GTK_BIN(main)), GTK_WIDGET(main), x, y, &x, &y);
    GdkWindow* target = WindowAt(gtk_widget_get_window(GTK_WIDGET(main)), x, y);
    SendButton(GDK_BUTTON_PRESS, target, x, y);
    SendButton(GDK_BUTTON_RELEASE, target, x, y);
}

gboolean OnLine(GIOChannel* channel, GIOCondition, gpointer)
{
    gchar* line = nullptr;
    while (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) == G_IO_STATUS_NORMAL) {
        int x = 0, y = 0;
        if (std::sscanf(line, "%d %d", &x, &y) == 2)
            Click(x, y);
        else if (g_str_has_prefix(line, "maximize") && MainWindow())
            gtk_window_maximize(MainWindow());
        g_free(line);
    }
    return TRUE;
}

__attribute__((constructor)) void WatchClicks()
{
    const char* path = std::getenv("PATCHDESK_CLICKS");
    if (!path)
        return;
    // Read and write, so the pipe never reads as ended between the test's writes.
    const int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::perror("clicks: cannot open the pipe");
        return;
    }
    GIOChannel* channel = g_io_channel_unix_new(fd);
    g_io_channel_set_flags(channel, G_IO_FLAG_NONBLOCK, nullptr);
    g_io_add_watch(channel, G_IO_IN, OnLine, nullptr);
}

} // namespace
