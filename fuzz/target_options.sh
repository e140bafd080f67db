# Sourced by fuzz/run.sh and fuzz/measure.sh.
# A target's own options, before the caller's (a later option wins).
target_options() {
    case $1 in
    # The longest sound input holds the largest frame libmpg123 takes (3,456 bytes) with
    # 600 bytes of tags, or two of MPEG-1's largest (1,729: layer II, 384 kbps, 32 kHz)
    # for layer III's bit reservoir, which reaches back into the frame before. Longer
    # inputs add more frames of the kinds a shorter one has, all decoded at every run.
    sound_fuzz) echo -max_len=4096 ;;
    esac
}
