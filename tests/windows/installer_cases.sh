# The installer's cases (tests/windows/installer_test.py), sourced by tests/windows/run.sh
# after cases.sh: each runs like the others, in its own folder and Wine prefix (and X
# server where it plays).
setup=${zip%.zip}-setup.exe

installer_case() {
    # tests/ on the path for the shared helpers (tests/support).
    PYTHONPATH=$source_root/tests PYTHONDONTWRITEBYTECODE=1 \
        /usr/bin/python3 "$source_root/tests/windows/installer_test.py" "$1" --case-dir "$case_dir" \
            --zip "$zip" --setup "$setup" --template "$template_prefix" --source "$source_root" \
            --probe "$probe"
}
case_installer_resources() { installer_case resources; }
case_installer_play() { installer_case play; }
case_installer_missing_picture() { installer_case missing_picture; }
case_installer_upgrade() { installer_case upgrade; }
case_installer_running() { installer_case running; }
case_installer_uninstall_running() { installer_case uninstall_running; }
