																																																																																																				/* A long run of tabs pushes one x far to the right. */
																																																																																																				x
