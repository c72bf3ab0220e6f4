# Sourced by the end-to-end tests of both programs: five looks at the scene 0.4 s apart must
# show the spider with its cross and thread at three or more places within -15..15, and the
# clock changing. The caller defines scene_shot PPM_PATH, which takes a picture of the
# 640 x 480 scene (scaled or not), and fail MESSAGE; SCENE_PROBE names the reading tool.
check_scene_moves() {
  local shot=$1 positions=() clocks=() line spider cross thread clock
  for _ in 1 2 3 4 5; do
    scene_shot "$shot" || fail "no screenshot"
    line=$("$SCENE_PROBE" "$shot") || fail "no spider on the screen: $line"
    read -r spider cross thread clock < <(echo "$line" | tr '=' ' ' | awk '{print $2, $4, $6, $8}')
    [ "$cross" = 1 ] || fail "no grey cross on the spider's back: $line"
    [ "$thread" = 1 ] || fail "no thread up to the anchor: $line"
    [ "$spider" -ge -15 ] && [ "$spider" -le 15 ] || fail "the spider hangs at $spider"
    positions+=("$spider")
    clocks+=("$clock")
    sleep 0.4
  done
  echo "positions ${positions[*]}"
  [ "$(printf '%s\n' "${positions[@]}" | sort -u | wc -l)" -ge 3 ] || fail "the spider does not swing"
  [ "$(printf '%s\n' "${clocks[@]}" | sort -u | wc -l)" -ge 2 ] || fail "the clock does not change"
}
