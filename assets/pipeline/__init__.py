"""Asset build pipeline: catalogue facts, fonts, rendering, sounds, manifest."""
