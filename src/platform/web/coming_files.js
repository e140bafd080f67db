// Media files that the page is still fetching while the game runs (web/page/loader.js):
// the music, of which only the first bytes are in the game's file system at first. The
// page keeps their absolute paths in Module.comingFiles while they are coming, and tells
// the sound layer when one is whole through Module.soundFileArrived, between two of the
// game's frames. Linked with --js-library.
mergeInto(LibraryManager.library, {
  zorvan_sound_file_coming__deps: ['$PATH_FS'],
  zorvan_sound_file_coming__sig: 'ii',
  zorvan_sound_file_coming: function(path) {
    var coming = Module['comingFiles'];
    return coming && coming[PATH_FS.resolve(UTF8ToString(path))] ? 1 : 0;
  },

  zorvan_when_sound_file_arrives__sig: 'vi',
  zorvan_when_sound_file_arrives: function(handler) {
    Module['soundFileArrived'] = function() {
      {{{ makeDynCall('v', 'handler') }}}();
    };
  },
});
