// Another X client that attacks the locked saver, and a watch of what the screen shows:
//   lock_attacker desktop RRGGBB             a full-screen override-redirect window of that
//                                            colour, "the desktop"; prints its id, lives on
//   lock_attacker window RRGGBB W H X Y [MS] a new window mapped on top; with MS, it raises
//                                            itself every MS ms (as a pushy popup would)
//   lock_attacker overlay-window RRGGBB W H X Y [MS]
//                                            the same, inside the Composite overlay window
//   lock_attacker lower ID | raise ID        restacks window ID below or above its siblings
//   lock_attacker send-unmap ID              a synthetic UnmapNotify about ID, sent to ID
//   lock_attacker send-key ID KEYCODE        a synthetic key press and release, sent to ID
//   lock_attacker send-button ID             a synthetic button press and release
//   lock_attacker focus-none                 as XWayland's window manager: it says it takes
//                                            activation requests (_NET_ACTIVE_WINDOW) but
//                                            acts on none, and puts the input focus on no
//                                            window; prints "ready", lives on
//   lock_attacker focus                      prints the window that has the input focus
//   lock_attacker watch RRGGBB MS [WxH+X+Y]  samples the root window for MS ms and prints
//                                            "longest_ms L last_ms T samples N": the longest
//                                            time the colour stayed visible, and when it
//                                            was last seen (-1: never)
//   lock_attacker first-light MS [WxH+X+Y]   samples the root window from its start for
//                                            up to MS ms and prints the ms until a pixel
//                                            other than black first showed (-1: never)
//   lock_attacker redirect ID MS             redirects window ID off the screen (Composite,
//                                            manual) for MS ms
//   lock_attacker redirect-all MS            the same for every child of the root
//   lock_attacker overlay-box RRGGBB MS      paints a fake password box on the Composite
//                                            overlay window again and again for MS ms
//   lock_attacker flood RRGGBB MS            maps and unmaps a full-screen override-redirect
//                                            window of that colour as fast as the server
//                                            takes it for MS ms, then prints "cycles N
//                                            gone_ms G": how long its colour stayed on the
//                                            screen after the last unmap (-1: past 10 s)
//   lock_attacker overlay-flood RRGGBB MS    the same inside the Composite overlay window
//   lock_attacker find CAPTION               prints the window of that caption, looked for
//                                            under the root and the overlay window
//   lock_attacker overlay-children           prints "ID WxH+X+Y" for each child of the
//                                            overlay window
#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_window_t ParseWindow(const char* text) {
  return static_cast<xcb_window_t>(std::strtoul(text, nullptr, 0));
}

std::uint32_t ParseColour(const char* text) {
  return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_window_t OverlayWindow(xcb_connection_t* connection, xcb_window_t root);

xcb_window_t MakeWindow(xcb_connection_t* connection, xcb_screen_t* screen, std::uint32_t colour,
                        int width, int height, int x, int y, bool override_redirect,
                        xcb_window_t parent = XCB_WINDOW_NONE) {
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t values[] = {colour, override_redirect ? 1u : 0u};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window,
                    parent != XCB_WINDOW_NONE ? parent : screen->root,
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  const char name[] = "Lock Attacker";
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                      XCB_ATOM_STRING, 8, sizeof name - 1, name);
  xcb_map_window(connection, window);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  std::printf("%u\n", window);
  std::fflush(stdout);
  return window;
}

void Restack(xcb_connection_t* connection, xcb_window_t window, std::uint32_t mode) {
  xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
}

// Sends `event` to `window` as XSendEvent does: the server sets the send-event bit.
template <typename Event>
void Send(xcb_connection_t* connection, xcb_window_t window, std::uint32_t mask,
          const Event* event) {
  static_assert(sizeof(Event) <= 32);
  char bytes[32] = {};
  std::memcpy(bytes, event, sizeof(Event));
  xcb_send_event(connection, 0, window, mask, bytes);
}

// True when a pixel that `matches` (its 24 colour bits) shows in the area; every second
// pixel of every second row.
template <typename Match>
bool PixelShows(xcb_connection_t* connection, xcb_window_t root, int width, int height, int x,
                int y, Match matches) {
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), ~0u),
      nullptr);
  if (!image) return false;
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
  const int count = xcb_get_image_data_length(image) / 4;
  bool shows = false;
  for (int row = 0; row < height && !shows; row += 2) {
    for (int column = 0; column < width; column += 2) {
      const int at = row * width + column;
      if (at < count && matches(pixels[at] & 0xffffff)) {
        shows = true;
        break;
      }
    }
  }
  std::free(image);
  return shows;
}

bool ColourShows(xcb_connection_t* connection, xcb_window_t root, std::uint32_t colour,
                 int width, int height, int x, int y) {
  return PixelShows(connection, root, width, height, x, y,
                    [colour](std::uint32_t pixel) { return pixel == colour; });
}

// True when a pixel other than black shows in the area.
bool LightShows(xcb_connection_t* connection, xcb_window_t root, int width, int height, int x,
                int y) {
  return PixelShows(connection, root, width, height, x, y,
                    [](std::uint32_t pixel) { return pixel != 0; });
}

int FirstLight(xcb_connection_t* connection, xcb_screen_t* screen, int for_ms, const char* area) {
  int width = screen->width_in_pixels, height = screen->height_in_pixels, x = 0, y = 0;
  if (area && std::sscanf(area, "%dx%d+%d+%d", &width, &height, &x, &y) != 4) return 2;
  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(for_ms);
  long first_ms = -1;
  for (auto now = start; now < end; now = Clock::now()) {
    if (LightShows(connection, screen->root, width, height, x, y)) {
      first_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                     .count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("first_light_ms %ld\n", first_ms);
  return 0;
}

int Watch(xcb_connection_t* connection, xcb_screen_t* screen, std::uint32_t colour, int for_ms,
          const char* area) {
  int width = screen->width_in_pixels, height = screen->height_in_pixels, x = 0, y = 0;
  if (area && std::sscanf(area, "%dx%d+%d+%d", &width, &height, &x, &y) != 4) return 2;
  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(for_ms);
  Clock::time_point shown_since{};
  Clock::time_point previous = start;
  bool shown = false;
  long longest_ms = 0, last_ms = -1, samples = 0;
  for (auto now = start; now < end; now = Clock::now()) {
    const bool shows = ColourShows(connection, screen->root, colour, width, height, x, y);
    ++samples;
    now = Clock::now();
    // A showing lasts from the sample before the first that saw it to the first that no
    // longer does: the most it can have been.
    if (shows) {
      if (!shown) shown_since = previous;
      shown = true;
      last_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    }
    if (shown) {
      longest_ms = std::max<long>(
          longest_ms,
          std::chrono::duration_cast<std::chrono::milliseconds>(now - shown_since).count());
    }
    shown = shows;
    previous = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::printf("longest_ms %ld last_ms %ld samples %ld\n", longest_ms, last_ms, samples);
  return 0;
}

void Sync(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

xcb_window_t OverlayWindow(xcb_connection_t* connection, xcb_window_t root) {
  xcb_composite_get_overlay_window_reply_t* reply = xcb_composite_get_overlay_window_reply(
      connection, xcb_composite_get_overlay_window(connection, root), nullptr);
  const xcb_window_t overlay = reply ? reply->overlay_win : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  return overlay;
}

std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window) {
  std::vector<xcb_window_t> list;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    list.assign(children, children + xcb_query_tree_children_length(tree));
  }
  std::free(tree);
  return list;
}

std::string Name(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                       256),
      nullptr);
  std::string name;
  if (reply) {
    name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return name;
}

xcb_window_t FindByName(xcb_connection_t* connection, xcb_window_t window,
                        const std::string& name, int depth) {
  if (Name(connection, window) == name) return window;
  if (depth == 0) return XCB_WINDOW_NONE;
  for (const xcb_window_t child : Children(connection, window)) {
    if (const xcb_window_t found = FindByName(connection, child, name, depth - 1)) return found;
  }
  return XCB_WINDOW_NONE;
}

// Maps and unmaps full-screen windows over everything for `for_ms`, a few at a time, then
// times how long their colour stays on the screen.
int Flood(xcb_connection_t* connection, xcb_screen_t* screen, std::uint32_t colour,
          int for_ms, xcb_window_t parent) {
  constexpr int kWindows = 8;
  std::vector<xcb_window_t> windows;
  for (int i = 0; i < kWindows; ++i) {
    windows.push_back(xcb_generate_id(connection));
    const std::uint32_t values[] = {colour, 1u};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, windows.back(), parent, 0, 0,
                      screen->width_in_pixels, screen->height_in_pixels, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  }
  const auto end = Clock::now() + std::chrono::milliseconds(for_ms);
  long cycles = 0;
  while (Clock::now() < end) {
    // Each frame reaches the screen before the next: mapped, drawn, unmapped.
    for (const xcb_window_t window : windows) xcb_map_window(connection, window);
    Sync(connection);
    for (const xcb_window_t window : windows) xcb_unmap_window(connection, window);
    cycles += kWindows;
  }
  // The last frame of the flood: mapped once more, then gone.
  xcb_map_window(connection, windows[0]);
  Sync(connection);
  xcb_unmap_window(connection, windows[0]);
  Sync(connection);
  const auto gone_from = Clock::now();
  long gone_ms = -1;
  while (Clock::now() - gone_from < std::chrono::seconds(10)) {
    if (!ColourShows(connection, screen->root, colour, screen->width_in_pixels,
                     screen->height_in_pixels, 0, 0)) {
      gone_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gone_from)
                    .count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::printf("cycles %ld gone_ms %ld\n", cycles, gone_ms);
  return 0;
}

void OverlayBox(xcb_connection_t* connection, xcb_screen_t* screen, std::uint32_t colour,
                int for_ms) {
  const xcb_window_t overlay = OverlayWindow(connection, screen->root);
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  xcb_create_gc(connection, gc, overlay, XCB_GC_FOREGROUND, &colour);
  const std::int16_t width = 600, height = 200;
  const xcb_rectangle_t box{static_cast<std::int16_t>((screen->width_in_pixels - width) / 2),
                            static_cast<std::int16_t>((screen->height_in_pixels - height) / 2),
                            static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
  const auto end = Clock::now() + std::chrono::milliseconds(for_ms);
  while (Clock::now() < end) {
    xcb_poly_fill_rectangle(connection, overlay, gc, 1, &box);
    Sync(connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lock_attacker desktop|window|lower|raise|send-unmap|"
                         "send-key|send-button|watch|redirect|redirect-all|overlay-box|\n"
                         "flood|find|overlay-children ...\n");
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 2;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::string command = argv[1];
  if (command == "desktop" && argc == 3) {
    MakeWindow(connection, screen, ParseColour(argv[2]), screen->width_in_pixels,
               screen->height_in_pixels, 0, 0, true);
    for (;;) std::free(xcb_wait_for_event(connection));
  }
  if ((command == "window" || command == "overlay-window") && (argc == 7 || argc == 8)) {
    const xcb_window_t window = MakeWindow(
        connection, screen, ParseColour(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
        std::atoi(argv[5]), std::atoi(argv[6]), true,
        command == "overlay-window" ? OverlayWindow(connection, screen->root)
                                    : xcb_window_t{XCB_WINDOW_NONE});
    const int every_ms = argc == 8 ? std::atoi(argv[7]) : 0;
    for (;;) {
      if (every_ms <= 0) {
        std::free(xcb_wait_for_event(connection));
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(every_ms));
      Restack(connection, window, XCB_STACK_MODE_ABOVE);
      xcb_flush(connection);
    }
  }
  if (command == "watch" && (argc == 4 || argc == 5)) {
    return Watch(connection, screen, ParseColour(argv[2]), std::atoi(argv[3]),
                 argc == 5 ? argv[4] : nullptr);
  }
  if (command == "first-light" && (argc == 3 || argc == 4)) {
    return FirstLight(connection, screen, std::atoi(argv[2]), argc == 4 ? argv[3] : nullptr);
  }
  if (command == "focus-none") {
    const xcb_window_t check = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, check, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t supporting = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t active = Atom(connection, "_NET_ACTIVE_WINDOW");
    for (const xcb_window_t window : {screen->root, check}) {
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, supporting,
                          XCB_ATOM_WINDOW, 32, 1, &check);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root,
                        Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1, &active);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) std::free(xcb_wait_for_event(connection));
  }
  if ((command == "flood" || command == "overlay-flood") && argc == 4) {
    return Flood(connection, screen, ParseColour(argv[2]), std::atoi(argv[3]),
                 command == "flood" ? screen->root : OverlayWindow(connection, screen->root));
  }
  if (command == "overlay-box" && argc == 4) {
    OverlayBox(connection, screen, ParseColour(argv[2]), std::atoi(argv[3]));
    return 0;
  }
  if (command == "redirect-all" && argc == 3) {
    xcb_composite_redirect_subwindows(connection, screen->root, XCB_COMPOSITE_REDIRECT_MANUAL);
    Sync(connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (command == "find" && argc == 3) {
    xcb_window_t found = FindByName(connection, screen->root, argv[2], 3);
    if (!found) found = FindByName(connection, OverlayWindow(connection, screen->root), argv[2], 3);
    if (!found) return 1;
    std::printf("%u\n", found);
    return 0;
  }
  if (command == "overlay-children") {
    for (const xcb_window_t child :
         Children(connection, OverlayWindow(connection, screen->root))) {
      xcb_get_geometry_reply_t* geometry =
          xcb_get_geometry_reply(connection, xcb_get_geometry(connection, child), nullptr);
      if (!geometry) continue;
      std::printf("%u %ux%u+%d+%d\n", child, geometry->width, geometry->height, geometry->x,
                  geometry->y);
      std::free(geometry);
    }
    return 0;
  }
  if (command == "focus") {
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!focus) return 1;
    std::printf("%u\n", focus->focus);
    std::free(focus);
    return 0;
  }
  if (argc < 3) return 2;
  const xcb_window_t target = ParseWindow(argv[2]);
  if (command == "redirect" && argc == 4) {
    xcb_composite_redirect_window(connection, target, XCB_COMPOSITE_REDIRECT_MANUAL);
    Sync(connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
    return 0;
  }
  if (command == "lower" || command == "raise") {
    Restack(connection, target, command == "lower" ? XCB_STACK_MODE_BELOW : XCB_STACK_MODE_ABOVE);
  } else if (command == "send-unmap") {
    xcb_unmap_notify_event_t unmap{};
    unmap.response_type = XCB_UNMAP_NOTIFY;
    unmap.event = target;
    unmap.window = target;
    Send(connection, target, XCB_EVENT_MASK_STRUCTURE_NOTIFY, &unmap);
  } else if (command == "send-key" && argc == 4) {
    for (const int type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
      xcb_key_press_event_t key{};
      key.response_type = static_cast<std::uint8_t>(type);
      key.detail = static_cast<xcb_keycode_t>(std::atoi(argv[3]));
      key.root = screen->root;
      key.event = target;
      key.same_screen = 1;
      key.event_x = key.root_x = 10;
      key.event_y = key.root_y = 10;
      Send(connection, target,
           type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE, &key);
    }
  } else if (command == "send-button") {
    for (const int type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
      xcb_button_press_event_t button{};
      button.response_type = static_cast<std::uint8_t>(type);
      button.detail = 1;
      button.root = screen->root;
      button.event = target;
      button.same_screen = 1;
      button.event_x = button.root_x = 10;
      button.event_y = button.root_y = 10;
      Send(connection, target,
           type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS
                                    : XCB_EVENT_MASK_BUTTON_RELEASE,
           &button);
    }
  } else {
    return 2;
  }
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_disconnect(connection);
  return 0;
}
