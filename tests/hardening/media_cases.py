"""Every media file of the game, damaged or reshaped in every way the matrix tries, with
what the game must then do: use it (the picture shows, the sound plays) or stop with the
file's own line and status."""

import collections

import damaged_media
import pictures

# When a file is first used: as the title screen opens, as the first game sets up, at
# the first death.
TITLE, GAME, DEATH = "title", "game", "death"

Target = collections.namedtuple("Target", "name files stage line status wants_alpha")
# changes: {path in Medias: bytes}. fails: whether the game must refuse the file. looks:
# what a picture that must show looks like (None otherwise). libpng: whether libpng may
# write lines of its own on the standard error stream (before the game's line, if any).
Case = collections.namedtuple("Case", "name target changes fails looks libpng")

BALL_PICTURES = tuple("Sprites/Ball%d.png" % n for n in range(1, 6))

PICTURES = [
    Target("title picture", ("Backgrounds/zorvan.png",), TITLE,
           "Erreur dans le chargement de l'image du menu", 3, False),
    Target("background", ("Backgrounds/Background.png",), GAME,
           "Erreur dans le chargement de l'image de l'arriere plan", 3, False),
    Target("fighter sheet", ("Sprites/Zozidizi.png",), GAME,
           "Erreur dans le chargement de l'image du joueur", 3, True),
    # The game draws one of the five at random: all five are changed the same way.
    Target("ball pictures", BALL_PICTURES, GAME,
           "Erreur dans le chargement de l'image de la boule", 3, True),
    Target("death picture", ("Sprites/Die.png",), DEATH,
           "Erreur dans le chargement de l'image du joueur", 3, True),
]
SOUNDS = [
    Target("title sound", ("Sounds/Intro.mp3",), TITLE,
           "Erreur dans le chargement du son du menu", 4, None),
    Target("level music", ("Music/Zorvan.mp3",), GAME,
           "Erreur dans le chargement de la musique du niveau", 4, None),
    Target("hit sound", ("Sounds/Hit.mp3",), GAME,
           "Erreur dans le chargement du son de la boule", 4, None),
    Target("death sound", ("Sounds/Die.mp3",), GAME,
           "Erreur dans le chargement du son de la mort du joueur", 4, None),
]

# Pictures the game cannot use: (name, bytes from the file's own bytes and the loader's
# wish for alpha, whether libpng sees the damage and says so).
UNUSABLE_PICTURES = [
    ("zero bytes", lambda data, wants_alpha: b"", False),
    # Its chunks run past the end: refused before libpng sees it.
    ("cut in half", lambda data, wants_alpha: damaged_media.half(data), False),
    ("random bytes", lambda data, wants_alpha: damaged_media.random_bytes(len(data)), False),
    ("an MP3", lambda data, wants_alpha: read_media("Sounds/Hit.mp3"), False),
    ("wider than a texture can be", lambda data, wants_alpha: damaged_media.too_wide(wants_alpha),
     False),
    ("a flipped byte in its pixels", lambda data, wants_alpha:
     damaged_media.flipped_pixel_byte(data), True),
    ("fewer rows than its header says", lambda data, wants_alpha:
     damaged_media.taller_than_its_pixels(data), True),
]
# Well-formed pictures of another layout, which the game converts: (name, function of
# the picture as RGBA and the loader's wish for alpha, giving bytes and looks).
OTHER_LAYOUTS = [
    ("palette", damaged_media.palette),
    ("grey", damaged_media.grey),
    ("16 bits a channel", damaged_media.sixteen_bits),
    ("alpha against the loader", damaged_media.other_alpha),
]
# Damage that only costs what a player never sees: the picture still shows as it is.
HARMLESS_DAMAGE = [
    ("a text chunk with a wrong checksum", damaged_media.damaged_text_chunk),
]
# Sounds: (name, bytes from the file's own bytes, whether the game must refuse it).
SOUND_DAMAGES = [
    ("zero bytes", lambda data: b"", True),
    # Every whole MPEG frame before the cut is still sound: what is there plays.
    ("cut in half", damaged_media.half, False),
    ("cut short inside a frame", damaged_media.cut_short, False),
    ("random bytes", lambda data: damaged_media.random_bytes(len(data)), True),
    ("a PNG", lambda data: read_media("Sprites/Die.png"), True),
    ("only an ID3 tag", lambda data: damaged_media.id3_tag_only(), True),
]


def read_media(path):
    with open(pictures.media(path), "rb") as file:
        return file.read()


def picture_cases():
    for target in PICTURES:
        for damage, make, libpng in UNUSABLE_PICTURES:
            changes = {f: make(read_media(f), target.wants_alpha) for f in target.files}
            yield Case("%s: %s" % (target.name, damage), target, changes, True, None, libpng)
        for layout, make in OTHER_LAYOUTS:
            made = {f: make(damaged_media.picture(pictures.media(f)), target.wants_alpha)
                    for f in target.files}
            changes = {f: data for f, (data, _) in made.items()}
            # What the first file looks like now; the balls are only seen to be in play.
            looks = made[target.files[0]][1]
            yield Case("%s: %s" % (target.name, layout), target, changes, False, looks, False)
        for damage, make in HARMLESS_DAMAGE:
            changes = {f: make(read_media(f)) for f in target.files}
            looks = damaged_media.picture(pictures.media(target.files[0]))
            if not target.wants_alpha:
                looks = damaged_media.opaque(looks[:, :, :3])
            yield Case("%s: %s" % (target.name, damage), target, changes, False, looks, True)


def sound_cases():
    for target in SOUNDS:
        data = read_media(target.files[0])
        for damage, make, fails in SOUND_DAMAGES:
            yield Case("%s: %s" % (target.name, damage), target, {target.files[0]: make(data)},
                       fails, None, False)
